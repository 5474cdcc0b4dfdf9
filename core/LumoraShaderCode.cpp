/*
 * Generates shader text by walking a source line by line: an include line gives way to the
 * included shader's text, a code-generation tag pair gets code made for the material between its
 * lines, and other lines are copied. generate first stores its arguments in the record, then runs
 * a Generation, which reads them from there and collects the text in a buffer of its own. Includes
 * go to the factory together with the include set, so that nested texts can share the once-only
 * rule. The record's source must not change during the walk, because the Generation holds only a
 * view of it.
 */
#include "core/LumoraShaderCode.h"

#include "core/ShaderPreprocessor.h"

#include <string_view>

namespace Ulvo::LumoraShaderInterface {

using Ulvo::Objects::InternA;
using Ulvo::Objects::UStringA;

namespace {

constexpr std::string_view kTagMarker = "///AUTO_CODEGEN_TAG:";
constexpr std::string_view kIncludeWord = "include";
constexpr std::string_view kMissingInclude = "// Missing include : ";

constexpr const char* kProceduralInputNames[] = {
    "diffuse",      "normal0",      "normal1",  "cutout_opacity", "image_fade",
    "transparency", "translucency", "emission", "reflectivity00", "reflectivity90",
};
// TagNames sizes its array with this and tagNames fills it in a loop, so adding a name to the list
// needs no other change here.
constexpr std::size_t kProceduralInputCount =
    sizeof(kProceduralInputNames) / sizeof(kProceduralInputNames[0]);

// Tags are compared by pointer, which works because these names and the tags parsed from a source
// both come from InternA.
struct TagNames {
    const UStringA* shaderName;
    const UStringA* uniforms;
    const UStringA* proceduralInputs[kProceduralInputCount];

    bool isProceduralInput(const UStringA* tag) const
    {
        for (const UStringA* input : proceduralInputs)
            if (input == tag) return true;
        return false;
    }
};

const TagNames& tagNames()
{
    static const TagNames names = [] {
        TagNames made{InternA("shader_name"), InternA("uniforms"), {}};
        for (std::size_t i = 0; i < kProceduralInputCount; ++i)
            made.proceduralInputs[i] = InternA(kProceduralInputNames[i]);
        return made;
    }();
    return names;
}

// Line ends count as white, which lets skipWhitespace run over blank lines. Unlike std::isspace
// this ignores the locale and accepts negative char values.
bool isWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

// The state of one generation. It lives on the stack of generate, so a
// generation caused by an include never disturbs the cursor of its includer.
class LumoraShaderCode::Generation {
public:
    Generation(const LumoraShaderCode& record, ShaderIncludeSet* includes)
        : m_record(record), m_source(record.m_source), m_includes(includes)
    {
    }

    std::string run()
    {
        m_cursor = 0;
        m_lineStart = m_lineEnd = 0;
        skipWhitespace();
        // Each pass consumes at least one line, so the loop ends. Blank lines after the last text
        // are not copied, since skipWhitespace runs over them to the end of the source.
        while (m_cursor < m_source.size())
            if (!expandInclude() && !expandCodegenTag()) copyLine();
        return std::move(m_output);
    }

private:
    // Gives the source size when the last line has no terminator; pastTerminator accepts that
    // value.
    std::size_t findLineEnd(std::size_t from) const
    {
        while (from < m_source.size() && !isLineEnd(m_source[from]))
            ++from;
        return from;
    }

    // A carriage return and line feed end a line together.
    std::size_t pastTerminator(std::size_t terminator) const
    {
        if (terminator >= m_source.size()) return m_source.size();
        // In "a\r\nb" the terminator at 1 leads to 3; stopping at 2 would make the line feed look
        // like a blank line of its own.
        if (m_source[terminator] == '\r' && terminator + 1 < m_source.size() &&
            m_source[terminator + 1] == '\n')
            return terminator + 2;
        return terminator + 1;
    }

    void skipWhitespace()
    {
        while (m_cursor < m_source.size() && isWhite(m_source[m_cursor]))
            ++m_cursor;
    }

    // Afterwards m_lineStart is right behind the terminator and m_cursor on the next non-white
    // character, possibly several lines further down.
    void startNextLine(std::size_t terminator)
    {
        m_cursor = pastTerminator(terminator);
        m_lineStart = m_lineEnd = m_cursor;
        skipWhitespace();
    }

    // The blank lines and indentation before the line travel with it.
    void copyLine()
    {
        m_lineEnd = findLineEnd(m_cursor);
        m_output.append(m_source, m_lineStart, m_lineEnd - m_lineStart);
        // The line's own terminator becomes a single line feed whatever the source used, and a
        // last line without one gets it too.
        m_output += '\n';
        startNextLine(m_lineEnd);
    }

    // Blank lines and indentation before the line vanish with it, because m_lineStart moves on
    // without a copy.
    void dropLine() { startNextLine(findLineEnd(m_cursor)); }

    // Returns false with the cursor unmoved when the line is no complete include, so that run can
    // treat it as something else. A consumed include line is not copied, nor are the blank lines
    // before it.
    bool expandInclude()
    {
        if (m_source[m_cursor] != '#') return false;
        std::size_t position = m_cursor + 1;
        while (position < m_source.size() && isWhite(m_source[position]))
            ++position;
        // The position is at most the source size here, which compare accepts; a larger one would
        // throw.
        if (m_source.compare(position, kIncludeWord.size(), kIncludeWord) != 0) return false;
        position += kIncludeWord.size();

        const std::size_t lineEnd = findLineEnd(position);
        const std::size_t open = m_source.find_first_of("<\"", position);
        // The searches run through the whole source, so a delimiter found on a later line has to
        // be rejected here and below.
        if (open == std::string_view::npos || open >= lineEnd) return false;
        m_includeDelimiter = m_source[open] == '<' ? '>' : '"';
        const std::size_t close = m_source.find(m_includeDelimiter, open + 1);
        if (close == std::string_view::npos || close >= lineEnd) return false;

        const std::string_view includeName = m_source.substr(open + 1, close - open - 1);
        const UStringA* stem = InternA(std::string(includeStem(includeName)).c_str());
        // The stem enters the set before the factory is asked, so a circle of includes stops at
        // the first stem already present, provided nested generations use the same set. A stem met
        // before writes nothing.
        if (m_includes->Add(stem)) {
            const char* included =
                m_record.m_factory ? m_record.m_factory->GetShaderCode(stem, m_includes, m_record.m_material)
                                   : nullptr;
            if (included) {
                m_output += included;
            } else {
                // Shows the name as written between the delimiters, not the stem that was looked
                // up.
                m_output += kMissingInclude;
                m_output += includeName;
                m_output += '\n';
            }
        }
        m_lineEnd = lineEnd;
        startNextLine(lineEnd);
        return true;
    }

    // A tag line carries a tag and, after its last '_', a free suffix; a
    // marker line without any '_' is an ordinary line. Consumes the line and
    // copies it to the output when it is a tag line.
    bool parseCodegenTag(const UStringA** tag)
    {
        if (m_source.compare(m_cursor, kTagMarker.size(), kTagMarker) != 0) return false;
        const std::size_t lineEnd = findLineEnd(m_cursor + kTagMarker.size());
        std::string_view text =
            m_source.substr(m_cursor + kTagMarker.size(), lineEnd - m_cursor - kTagMarker.size());
        while (!text.empty() && isWhite(text.front()))
            text.remove_prefix(1);
        // The text "shader_name_begin" gives the tag "shader_name", and "uniforms_0" gives
        // "uniforms".
        const std::size_t underscore = text.rfind('_');
        if (underscore == std::string_view::npos) return false;

        *tag = InternA(std::string(text.substr(0, underscore)).c_str());
        m_lineEnd = lineEnd;
        m_output.append(m_source, m_lineStart, m_lineEnd - m_lineStart);
        m_output += '\n';
        startNextLine(lineEnd);
        return true;
    }

    // Writes the opening tag line, then generated code or the source's own lines, up to and
    // including the next tag line. That line closes the pair whatever tag it carries; without one
    // the block runs to the end of the source.
    bool expandCodegenTag()
    {
        AMaterial* material = m_record.m_material;
        // Nothing is consumed without a material, so tag lines and the lines between them are
        // handled like any others.
        if (!material) return false;
        const UStringA* tag = nullptr;
        if (!parseCodegenTag(&tag)) return false;

        const TagNames& names = tagNames();
        const ProceduralCodegen* codegen = proceduralCodegen();
        bool generated = false;
        if (tag == names.shaderName) {
            m_output += "//";
            m_output += m_record.m_signature;
            m_output += "\nshader ";
            m_output += m_record.m_name;
            m_output += " : material\n";
            generated = true;
        } else if (tag == names.uniforms) {
            // The block counts as generated even when there is no declaration function, so the
            // source's lines between the tags are dropped either way.
            if (codegen && codegen->uniformDeclarations) m_output += codegen->uniformDeclarations(material);
            generated = true;
        } else if (names.isProceduralInput(tag) && codegen && codegen->proceduralInputCode) {
            const std::string code = codegen->proceduralInputCode(material, tag);
            m_output += code;
            // Empty code keeps the source's own lines as the default for this input.
            generated = !code.empty();
        }

        const UStringA* closing = nullptr;
        while (m_cursor < m_source.size() && !parseCodegenTag(&closing)) {
            if (generated)
                dropLine();
            else
                copyLine();
        }
        return true;
    }

    const LumoraShaderCode& m_record;
    std::string_view m_source;
    ShaderIncludeSet* m_includes;
    std::string m_output;
    std::size_t m_cursor = 0;
    std::size_t m_lineStart = 0;
    std::size_t m_lineEnd = 0;
    char m_includeDelimiter = '"';
};

LumoraShaderCode::LumoraShaderCode(const char* source) : m_source(source ? source : "") {}

void LumoraShaderCode::generate(ShaderFactory* factory, ShaderIncludeSet* includes, AMaterial* material,
                                const char* name, const char* signature, const char* graphs)
{
    // The texts may point into this record; take them before replacing.
    std::string newName = name ? name : "";
    std::string newSignature = signature ? signature : "";
    m_graphs = graphs ? graphs : "";
    m_factory = factory;
    m_material = material;
    m_name = std::move(newName);
    m_signature = std::move(newSignature);

    ShaderIncludeSet ownIncludes(41);
    Generation generation(*this, includes ? includes : &ownIncludes);
    // The output is replaced only when the walk is over; until then the record keeps its previous
    // text.
    m_output = generation.run();
}

} // namespace Ulvo::LumoraShaderInterface
