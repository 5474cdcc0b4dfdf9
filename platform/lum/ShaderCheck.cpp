// The shading-language check behind Shader::compile: a tokenizer and one pass
// over the tokens, linear in the text size (generated shaders are long).
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lum/recorder.h"

namespace lum::recorder {

namespace {

// One row ties a type word of the shading language to the UniformType reported for it.
struct UniformTypeRow {
    const char* keyword;
    UniformType type;
};

// Words are compared whole and case-sensitively. A uniform whose type word is not in this table,
// such as int3, is refused by uniformDeclaration.
constexpr UniformTypeRow kUniformTypes[] = {
    {"bool", UniformType::Bool},           {"int", UniformType::Int},
    {"float", UniformType::Float},         {"float2", UniformType::Float2},
    {"float3", UniformType::Float3},       {"float4", UniformType::Float4},
    {"int2", UniformType::Int2},           {"float3x3", UniformType::Float3x3},
    {"float4x4", UniformType::Float4x4},   {"texture1D", UniformType::Texture1D},
    {"texture2D", UniformType::Texture2D}, {"textureCube", UniformType::TextureCube},
};

// The word after the colon of a shader declaration must equal one of these.
constexpr const char* kShaderKinds[] = {"material", "light", "environment"};

// Searched for as a substring, both in comments and in identifiers, so MY_UNSUPPORTED_PATH is
// refused as well.
constexpr std::string_view kReservedMarker = "UNSUPPORTED";

// The text is a view into the checked source, not a copy, so tokens are valid only while the
// caller's text is. Lines count from 1.
struct Token {
    enum Kind { Identifier, Number, Punctuation } kind;
    std::string_view text;
    int line;
};

struct Failure {
    int line = 0;
    std::string message;
};

// Plain ASCII ranges, so the result depends neither on the locale nor on whether char is signed;
// bytes of a multi-byte character are not letters here.
bool isIdentifierStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isIdentifierChar(char c)
{
    return isIdentifierStart(c) || isDigit(c);
}
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Expects one of the three openers; whatever is not '(' or '[' is taken for '{'.
char closerOf(char opener)
{
    return opener == '(' ? ')' : opener == '[' ? ']' : '}';
}

// The tables of a check, kept per thread between checks: a generated text has tens of thousands of tokens,
// and tables of that size made anew for every compile come from fresh pages each time.
struct CheckerTables {
    // The first three run in parallel: match and commas have one entry per token and are read at
    // the index of an opener. calls holds the token indices of called names.
    std::vector<Token> tokens;
    std::vector<size_t> match;
    std::vector<int> commas;
    std::vector<size_t> calls;
};

// One set per thread, so checks on different threads need no lock.
CheckerTables& spareTables()
{
    thread_local CheckerTables tables;
    return tables;
}

// Runs four steps over one text, each relying on those before it: tokens, bracket pairs,
// declarations, then calls. The scan can jump over brackets because they are already paired, and
// calls come last because a function may be used above its definition. Serves for one run, which
// gives away the uniforms it collected.
class Checker {
public:
    // The tables are taken out while in use, so a check inside a check would simply start with none.
    Checker(std::string_view name, std::string_view text)
        : m_name(name), m_text(text), m_tokens(std::move(spareTables().tokens)),
          m_match(std::move(spareTables().match)), m_commas(std::move(spareTables().commas)),
          m_calls(std::move(spareTables().calls))
    {
        // The spare tables come back with the entries of the previous check, whose views may point
        // into a text that is gone. Clearing drops those and keeps the capacity, which is the
        // point of reusing them.
        m_tokens.clear();
        m_match.clear();
        m_commas.clear();
        m_calls.clear();
    }
    ~Checker()
    {
        // Runs after failed checks too, so the grown tables are handed back whatever the outcome.
        CheckerTables& spare = spareTables();
        spare.tokens = std::move(m_tokens);
        spare.match = std::move(m_match);
        spare.commas = std::move(m_commas);
        spare.calls = std::move(m_calls);
    }
    // A copy would hand its own tables back as well, and the two destructors would overwrite each
    // other's spare set.
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    bool run(CheckResult& result)
    {
        // The short circuit keeps later steps from running on tables an earlier one left
        // incomplete, and leaves m_failure holding the first failure.
        if (!tokenize() || !matchBrackets() || !scanDeclarations() || !checkCalls()) {
            result.status = StatusCompileError;
            result.diagnostic = "shader \"" + std::string(m_name) + "\" line " +
                                std::to_string(m_failure.line) + ": " + m_failure.message;
            return false;
        }
        result.status = StatusOk;
        result.uniforms = std::move(m_uniforms);
        return true;
    }

private:
    // Returns false so that a step can record its failure and stop in a single return statement.
    bool fail(int line, std::string message)
    {
        m_failure.line = line;
        m_failure.message = std::move(message);
        return false;
    }

    // Line of the first reserved marker inside [begin, end), or 0.
    int markerLine(size_t begin, size_t end, int line) const
    {
        std::string_view span = m_text.substr(begin, end - begin);
        size_t at = span.find(kReservedMarker);
        if (at == std::string_view::npos) return 0;
        // A CR LF pair counts once, at its LF; a CR alone counts by itself. This must agree with
        // how tokenize counts lines, or the reported line would drift.
        for (size_t i = 0; i < at; ++i)
            if (span[i] == '\n' || (span[i] == '\r' && (i + 1 >= span.size() || span[i + 1] != '\n'))) ++line;
        return line;
    }

    // Cuts the text into tokens, dropping blanks and comments, and refuses directives and the
    // reserved marker on the way. Each round of the loop starts at the first character not yet
    // consumed.
    bool tokenize()
    {
        const size_t size = m_text.size();
        int line = 1;
        // True while only blanks have been seen on the line; a '#' is taken for a directive only
        // then.
        bool lineStart = true;
        size_t i = 0;
        while (i < size) {
            const char c = m_text[i];
            if (c == '\n' || c == '\r') {
                i += (c == '\r' && i + 1 < size && m_text[i + 1] == '\n') ? 2 : 1;
                ++line;
                lineStart = true;
                continue;
            }
            if (isBlank(c)) {
                ++i;
                continue;
            }
            if (c == '/' && i + 1 < size && m_text[i + 1] == '/') {
                size_t end = i;
                while (end < size && m_text[end] != '\n' && m_text[end] != '\r')
                    ++end;
                if (markerLine(i, end, line)) return fail(line, "reserved word UNSUPPORTED in a comment");
                // Stops at the line end without consuming it, so that the branch above counts the
                // line and sets lineStart again.
                i = end;
                continue;
            }
            if (c == '/' && i + 1 < size && m_text[i + 1] == '*') {
                size_t end = m_text.find("*/", i + 2);
                if (end == std::string_view::npos) return fail(line, "unterminated comment");
                if (int at = markerLine(i, end, line))
                    return fail(at, "reserved word UNSUPPORTED in a comment");
                for (size_t k = i; k < end; ++k)
                    if (m_text[k] == '\n' || (m_text[k] == '\r' && m_text[k + 1] != '\n')) ++line;
                i = end + 2;
                lineStart = false;
                continue;
            }
            if (c == '#' && lineStart) {
                size_t k = i + 1;
                while (k < size && isBlank(m_text[k]))
                    ++k;
                // k may equal size here; substr then gives an empty view instead of throwing.
                if (m_text.substr(k, 7) == "include") return fail(line, "unexpanded #include");
                return fail(line, "preprocessor directive; the language has none");
            }
            lineStart = false;
            const size_t start = i;
            // Takes the longest run of identifier characters, so the keyword tests later compare
            // whole words.
            if (isIdentifierStart(c)) {
                while (i < size && isIdentifierChar(m_text[i]))
                    ++i;
                std::string_view word = m_text.substr(start, i - start);
                if (word.find(kReservedMarker) != std::string_view::npos)
                    return fail(line, "reserved word UNSUPPORTED in \"" + std::string(word) + "\"");
                m_tokens.push_back({Token::Identifier, word, line});
                continue;
            }
            if (isDigit(c) || (c == '.' && i + 1 < size && isDigit(m_text[i + 1]))) {
                // Takes suffixes, hex digits and exponents along, so "1.0f", "0x1F" and "1e-5" are
                // one token each. A sign belongs to the number only right after an e or E, and not
                // in a hex literal: "0x1e+2" gives "0x1e", "+" and "2". Reading i - 1 is fine
                // because the first character is never a sign.
                while (i < size) {
                    const char d = m_text[i];
                    const bool exponentSign = (d == '+' || d == '-') &&
                                              (m_text[i - 1] == 'e' || m_text[i - 1] == 'E') &&
                                              !(m_text[start] == '0' && start + 1 < size &&
                                                (m_text[start + 1] == 'x' || m_text[start + 1] == 'X'));
                    if (!isIdentifierChar(d) && d != '.' && !exponentSign) break;
                    ++i;
                }
                m_tokens.push_back({Token::Number, m_text.substr(start, i - start), line});
                continue;
            }
            // Anything else becomes a token of one character, so "==" is two tokens. The later
            // steps look only at brackets, commas, colons, semicolons and '='.
            ++i;
            m_tokens.push_back({Token::Punctuation, m_text.substr(start, 1), line});
        }
        return true;
    }

    // An index past the end gives false, which lets the callers look several tokens ahead without
    // testing the bounds themselves.
    bool isPunct(size_t i, char c) const
    {
        return i < m_tokens.size() && m_tokens[i].kind == Token::Punctuation && m_tokens[i].text[0] == c;
    }
    bool isIdentifier(size_t i) const { return i < m_tokens.size() && m_tokens[i].kind == Token::Identifier; }

    // For every opener: the index of its closer and the commas directly inside.
    bool matchBrackets()
    {
        // Entries of tokens that are not openers stay 0 and mean nothing.
        m_match.assign(m_tokens.size(), 0);
        m_commas.assign(m_tokens.size(), 0);
        // Stack of the openers not yet closed, innermost last.
        std::vector<size_t> open;
        for (size_t i = 0; i < m_tokens.size(); ++i) {
            if (m_tokens[i].kind != Token::Punctuation) continue;
            const char c = m_tokens[i].text[0];
            if (c == '(' || c == '[' || c == '{') {
                open.push_back(i);
            } else if (c == ')' || c == ']' || c == '}') {
                if (open.empty() || closerOf(m_tokens[open.back()].text[0]) != c)
                    return fail(m_tokens[i].line, std::string("unbalanced '") + c + "'");
                m_match[open.back()] = i;
                open.pop_back();
            } else if (c == ',' && !open.empty()) {
                // A comma counts for the innermost open bracket only. In f(a, g(b, c)) the
                // brackets of f and of g get one comma each, so both calls have two arguments.
                ++m_commas[open.back()];
            }
        }
        // Names the outermost opener left open.
        if (!open.empty())
            return fail(m_tokens[open.front()].line,
                        std::string("unclosed '") + m_tokens[open.front()].text[0] + "' opened here");
        return true;
    }

    // Number of items inside the parenthesis that opens at index i.
    int itemCount(size_t open) const
    {
        // Valid only after matchBrackets succeeded. Adjacent brackets hold no items; otherwise
        // there is one more item than commas, so (a, b, c) with two commas gives 3.
        const size_t close = m_match[open];
        if (close == open + 1) return 0;
        return m_commas[open] + 1;
    }

    // Walks the tokens once, collecting uniforms, the parameter counts of functions and the places
    // of calls. Nothing is compared yet, since a later definition may still add an overload.
    bool scanDeclarations()
    {
        bool declared = false;
        // Depth of open brackets of any kind; 0 is the top level. The declaration helpers move i
        // past whole declarations, whose brackets are balanced, so the depth stays right across
        // them.
        int nesting = 0;
        for (size_t i = 0; i < m_tokens.size(); ++i) {
            const Token& token = m_tokens[i];
            if (token.kind == Token::Punctuation) {
                const char c = token.text[0];
                if (c == '(' || c == '[' || c == '{') ++nesting;
                if (c == ')' || c == ']' || c == '}') --nesting;
                continue;
            }
            if (token.kind != Token::Identifier) continue;
            if (nesting == 0 && token.text == "shader") {
                if (!shaderDeclaration(i, declared)) return false;
                declared = true;
                continue;
            }
            if (token.text == "uniform") {
                if (nesting != 0) return fail(token.line, "malformed uniform declaration: inside a block");
                if (!uniformDeclaration(i)) return false;
                continue;
            }
            if (!isPunct(i + 1, '(')) continue;
            // At the top level, a name before '(' that follows another identifier is a definition
            // or prototype, as in "float f(float a)". Other names before '(' are noted as calls,
            // including words such as "if" and constructors such as "float3"; checkCalls passes
            // over those that have no definition in the text.
            if (nesting == 0 && i > 0 && isIdentifier(i - 1)) {
                int count = itemCount(i + 1);
                // A lone "void" between the brackets means no parameters, though itemCount sees
                // one item.
                if (count == 1 && m_match[i + 1] == i + 3 && m_tokens[i + 2].text == "void") count = 0;
                // Overloads add up: each definition of the name appends its count.
                m_definitions[token.text].push_back(count);
            } else {
                m_calls.push_back(i);
            }
        }
        if (!declared) return fail(0, "no shader declaration");
        return true;
    }

    // `shader NAME : KIND [;]`; i is at `shader` and moves to its last token.
    bool shaderDeclaration(size_t& i, bool alreadyDeclared)
    {
        // Taken before i moves, so failures point at the keyword.
        const int line = m_tokens[i].line;
        if (alreadyDeclared) return fail(line, "second shader declaration");
        if (!isIdentifier(i + 1) || !isPunct(i + 2, ':') || !isIdentifier(i + 3))
            return fail(line, "malformed shader declaration: expected shader NAME : KIND");
        bool knownKind = false;
        for (const char* kind : kShaderKinds)
            knownKind = knownKind || m_tokens[i + 3].text == kind;
        if (!knownKind)
            return fail(line, "malformed shader declaration: unknown kind \"" +
                                  std::string(m_tokens[i + 3].text) + "\"");
        // The name in the text must be the one the caller compiles it under.
        if (m_tokens[i + 1].text != m_name)
            return fail(line, "declares shader \"" + std::string(m_tokens[i + 1].text) +
                                  "\", compiled as \"" + std::string(m_name) + "\"");
        // Leaves i on the kind or on the optional semicolon; the loop in scanDeclarations then
        // steps past it.
        i += 3;
        if (isPunct(i + 1, ';')) ++i;
        return true;
    }

    // `uniform TYPE NAME [ [N] ] [= ...] ;`; i is at `uniform` and moves to the `;`.
    bool uniformDeclaration(size_t& i)
    {
        // Also stored in the declaration, so a uniform's line is that of its keyword, even when
        // the name stands on a later line.
        const int line = m_tokens[i].line;
        if (!isIdentifier(i + 1) || !isIdentifier(i + 2))
            return fail(line, "malformed uniform declaration: expected uniform TYPE NAME;");
        const std::string_view typeWord = m_tokens[i + 1].text;
        const UniformTypeRow* row = nullptr;
        for (const UniformTypeRow& candidate : kUniformTypes)
            if (typeWord == candidate.keyword) row = &candidate;
        if (!row) return fail(line, "unknown uniform type \"" + std::string(typeWord) + "\"");
        // An array size of 0 marks a uniform that is not an array, which is why a written size of
        // 0 is refused below.
        UniformDeclaration declaration{std::string(m_tokens[i + 2].text), row->type, 0, line};
        size_t k = i + 3;
        if (isPunct(k, '[')) {
            const bool literal =
                k + 2 < m_tokens.size() && m_tokens[k + 1].kind == Token::Number && isPunct(k + 2, ']');
            long size = 0;
            if (literal) {
                // Only plain decimal digits pass; "4u", "0x10" and "1.5" end with size 0 and fail.
                // The bound is tested before each further digit, so the value stays far within the
                // range of int.
                for (char d : m_tokens[k + 1].text) {
                    if (!isDigit(d) || size > 1000000) {
                        size = 0;
                        break;
                    }
                    size = size * 10 + (d - '0');
                }
            }
            if (size <= 0)
                return fail(line, "malformed uniform declaration: array size must be a positive integer");
            declaration.arraySize = static_cast<int>(size);
            k += 3;
        }
        if (isPunct(k, '=')) {
            // Skip the initialiser; brackets are balanced, so jump over them.
            ++k;
            // Finds the semicolon that ends the declaration. For "= float2(1, 2);" it jumps from
            // '(' to its closer and stops at the semicolon.
            while (k < m_tokens.size() && !isPunct(k, ';')) {
                if (isPunct(k, '}') || isPunct(k, ')') || isPunct(k, ']')) break;
                if (isPunct(k, '(') || isPunct(k, '[') || isPunct(k, '{')) k = m_match[k];
                ++k;
            }
        }
        if (!isPunct(k, ';')) return fail(line, "malformed uniform declaration: expected ';'");
        auto found = m_uniformIndex.find(declaration.name);
        // The same uniform may be declared repeatedly if type and array size agree. The first
        // declaration is kept, so each name appears once in the result, in text order.
        if (found != m_uniformIndex.end()) {
            const UniformDeclaration& earlier = m_uniforms[found->second];
            if (earlier.type != declaration.type || earlier.arraySize != declaration.arraySize)
                return fail(line, "uniform \"" + declaration.name + "\" declared again with another type");
        } else {
            // The size before the push is the index the new entry gets, and the name has to be
            // copied here before the declaration is moved away.
            m_uniformIndex.emplace(declaration.name, m_uniforms.size());
            m_uniforms.push_back(std::move(declaration));
        }
        i = k;
        return true;
    }

    // Compares the argument count of each noted call with the counts of all definitions of that
    // name; argument types are not looked at.
    bool checkCalls()
    {
        for (size_t i : m_calls) {
            auto found = m_definitions.find(m_tokens[i].text);
            // Not defined in this text: a built-in function, a constructor or a control word,
            // about which nothing is known here.
            if (found == m_definitions.end()) continue;
            const int count = itemCount(i + 1);
            bool fits = false;
            std::string takes;
            // One matching overload is enough. With definitions of one and two parameters, a call
            // with three arguments reports "takes 1 or 2 arguments, called with 3".
            for (int arity : found->second) {
                fits = fits || arity == count;
                if (!takes.empty()) takes += " or ";
                takes += std::to_string(arity);
            }
            if (!fits)
                return fail(m_tokens[i].line, "function \"" + std::string(m_tokens[i].text) + "\" takes " +
                                                  takes + " arguments, called with " + std::to_string(count));
        }
        return true;
    }

    std::string_view m_name;
    std::string_view m_text;
    Failure m_failure;
    std::vector<Token> m_tokens;
    std::vector<size_t> m_match;
    std::vector<int> m_commas;
    std::vector<size_t> m_calls;
    // Keyed by views into the checked text, like the tokens.
    std::unordered_map<std::string_view, std::vector<int>> m_definitions;
    std::vector<UniformDeclaration> m_uniforms;
    // From a uniform's name to its place in m_uniforms.
    std::unordered_map<std::string, size_t> m_uniformIndex;
};

} // namespace

// The name is tested before the text, so a call lacking both reports the bad argument. The result
// owns its strings, so it stays valid once the text is gone.
CheckResult checkShaderText(const char* name, const char* text)
{
    CheckResult result;
    // A std::string must not be built from a null pointer, and the diagnostic below is also
    // written for a null name.
    const std::string shownName = name ? name : "";
    if (!name || !*name) {
        result.status = StatusBadArgument;
        result.diagnostic = "shader \"" + shownName + "\" line 0: no shader name";
        return result;
    }
    if (!text) {
        result.status = StatusCompileError;
        result.diagnostic = "shader \"" + shownName + "\" line 0: no shader text";
        return result;
    }
    // The checker lives only for this statement, so its tables are back in the spare set before
    // the function returns.
    Checker(name, std::string_view(text, std::strlen(text))).run(result);
    return result;
}

} // namespace lum::recorder
