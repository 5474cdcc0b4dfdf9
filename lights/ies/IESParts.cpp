/*
 * Reads the sections of an IES photometric file, each a small state machine that is offered one
 * trimmed line at a time. The calling order is fixed: accepts() for a line, parse() only if it
 * agreed, then failed(), and apply() once the section has ended. IESPartContents repeats this
 * protocol inside itself: the lamp line gives the counts that size a queue of nested sections,
 * which take the lines after it. Counters carry the progress from line to line, so lists may wrap.
 * apply() has to run in file order, because the symmetry is worked out from horizontal angles
 * already in the record.
 */
#include "lights/ies/IESParts.h"

#include "lights/ies/IESNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

const char* endOf(const char* line)
{
    return line + std::strlen(line);
}

// Calls take(number) for every number that a stream extraction finds from the start of the line, until
// take returns false.
template <class Take> void forEachNumber(const char* line, Take&& take)
{
    const char* end = endOf(line);
    float number = 0.0f;
    // Stops at the first thing that is not a number, a comma included: "1 2,3" yields 1 and 2. The
    // angle and candela sections use ies::forEachToken instead, for which a comma separates.
    for (const char* next = ies::extractNumber(line, end, number); next != nullptr;
         next = ies::extractNumber(next, end, number))
        if (!take(number)) return;
}

// The integer part of a file number, when it lies within [low, high].
bool truncatedWithin(float value, long long low, long long high, int& result)
{
    // Truncation goes toward zero, so 10.9 gives 10 and -0.5 gives 0. The range test comes before
    // the cast, since converting an out-of-range value to int is undefined, and its negated form
    // also refuses a NaN.
    const double truncated = std::trunc(static_cast<double>(value));
    if (!(truncated >= static_cast<double>(low) && truncated <= static_cast<double>(high))) return false;
    result = static_cast<int>(truncated);
    return true;
}

constexpr long long kIntMin = -2147483647LL - 1;
constexpr long long kIntMax = 2147483647LL;

} // namespace

IIESPart::~IIESPart() = default;

bool IIESPart::failed() const
{
    return false;
}

// Header.

bool IESPartHeader::accepts(const char* line)
{
    return ies::startsWithIgnoringCase(line, "IESNA");
}

void IESPartHeader::parse(const char* line)
{
    m_line = line;
}

// Without an "IESNA" line m_line is still empty here, and the file reads as 1986 too.
void IESPartHeader::apply(IESData& record)
{
    // "LM-63-1991" holds neither year in full and so reads as the oldest edition.
    if (m_line.find("1991") != std::string::npos)
        record.formatYear = 1991;
    else if (m_line.find("1995") != std::string::npos)
        record.formatYear = 1995;
    else
        record.formatYear = 1986;
}

// Keywords.

bool IESPartKeyWords::accepts(const char* line)
{
    return line[0] == '[';
}

void IESPartKeyWords::parse(const char* line)
{
    // The limit itself is allowed: 10000 lines are kept and the next one fails the section.
    if (m_lines.size() == kMaxIESKeywordLines) {
        m_failed = true;
        return;
    }
    m_lines.emplace_back(line);
}

void IESPartKeyWords::apply(IESData& record)
{
    record.keywords = m_lines;
    record.keywordCount = static_cast<std::int32_t>(m_lines.size());
}

// TILT.

bool IESPartTILT::accepts(const char* line)
{
    // Once the TILT line has been seen, the text no longer matters and the count of outstanding
    // numbers decides. The loader relies on this when it asks, right after parse(), whether the
    // section has ended.
    if (!m_hasValue) return ies::startsWithIgnoringCase(line, "TILT=");
    return m_expected != 0;
}

void IESPartTILT::parse(const char* line)
{
    if (!m_hasValue) {
        m_hasValue = true;
        // accepts() has matched the five characters of "TILT=", so the value starts right after
        // them.
        m_value = line + 5;
        for (char& c : m_value)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // A separate TILT file is not read; "TILT= INCLUDE" is not "INCLUDE".
        m_expected = m_value == "INCLUDE" ? 2 : 0;
        m_linesRead = 0;
        return;
    }
    ++m_linesRead;
    forEachNumber(line, [this](float number) {
        // Numbers beyond the announced count stay in the file's remainder, which the lamp line follows.
        if (m_expected == 0) return false;
        // The count line raises the total. With K = 3, 2 numbers are expected at first, 1 is left
        // after the geometry line, 1 + 6 = 7 here and 6 after the decrement below. The bound lets
        // K = 10000 through with the count itself still outstanding: 1 + 20000 = 20001.
        if (m_linesRead == 2) {
            int pairs = 0;
            if (!truncatedWithin(number, 0, kMaxIESTiltPairs, pairs) ||
                m_expected + 2LL * pairs > 2LL * kMaxIESTiltPairs + 1) {
                m_failed = true;
                return false;
            }
            m_expected += 2LL * pairs;
        }
        --m_expected;
        return true;
    });
}

void IESPartTILT::apply(IESData& record)
{
    record.tiltFlag = 0;
}

// Lamp line.

bool IESPartLumHeader::accepts(const char* line)
{
    // Counting as far as 11 tells a line of exactly ten numbers from a longer one, which is
    // refused.
    return ies::countNumbers(line, endOf(line), 11) == 10;
}

void IESPartLumHeader::parse(const char* line)
{
    forEachNumber(line, [this](float number) {
        if (m_numbersRead == 10) return false;
        int* integerField = nullptr;
        switch (m_numbersRead++) {
        case 0: integerField = &m_numLamps; break;
        case 1: m_lumensPerLamp = number; break;
        case 2: m_candelaMultiplier = number; break;
        case 3: integerField = &m_numVerticalAngles; break;
        case 4: integerField = &m_numHorizontalAngles; break;
        case 5: integerField = &m_photometricType; break;
        case 6: integerField = &m_unitsType; break;
        case 7: m_width = number; break;
        case 8: m_length = number; break;
        case 9: m_height = number; break;
        }
        // Counts and codes are truncated and held to the range of int here; the tighter limits
        // follow in check() once all ten numbers are in.
        if (integerField != nullptr && !truncatedWithin(number, kIntMin, kIntMax, *integerField)) {
            m_failed = true;
            return false;
        }
        return true;
    });
    if (m_numbersRead == 10) check();
}

void IESPartLumHeader::check()
{
    // The product is reached only with both counts within 0 to 10000. 10000 by 400 angles just
    // pass, 10000 by 401 do not. A count of 0 passes as well and yields an empty candela table,
    // which PhotometricWeb::build turns down.
    const bool countsInRange =
        m_numLamps >= 0 && m_numLamps <= kMaxIESLamps && m_numVerticalAngles >= 0 &&
        m_numVerticalAngles <= kMaxIESAngles && m_numHorizontalAngles >= 0 &&
        m_numHorizontalAngles <= kMaxIESAngles &&
        static_cast<long long>(m_numVerticalAngles) * m_numHorizontalAngles <= kMaxIESCandelaValues;
    if (!countsInRange) m_failed = true;
}

void IESPartLumHeader::apply(IESData& record)
{
    // The line gives width, length, height; each lands in the field of its name.
    record.numLamps = m_numLamps;
    record.lumensPerLamp = m_lumensPerLamp;
    record.candelaMultiplier = m_candelaMultiplier;
    record.numVerticalAngles = m_numVerticalAngles;
    record.numHorizontalAngles = m_numHorizontalAngles;
    record.photometricType = m_photometricType;
    record.unitsType = m_unitsType;
    record.width = m_width;
    record.length = m_length;
    record.height = m_height;
}

// Contents.

IESPartContents::IESPartContents() = default;
IESPartContents::~IESPartContents() = default;

bool IESPartContents::accepts(const char*)
{
    // Before the lamp line any line is taken, so that parse() can pass over it. Afterwards the
    // section lasts until the queue is empty, which happens only when parse() offers a further
    // line to a full candela table.
    return !m_haveLampLine || !m_queue.empty();
}

void IESPartContents::parse(const char* line)
{
    if (!m_haveLampLine) {
        if (!m_lumHeader.accepts(line)) return;
        m_lumHeader.parse(line);
        // Sections of a size out of range are never made.
        if (m_lumHeader.failed()) return;
        m_haveLampLine = true;
        const int nV = m_lumHeader.numVerticalAngles();
        const int nH = m_lumHeader.numHorizontalAngles();
        m_queue.push_back(std::make_unique<IESPartBallast>());
        m_queue.push_back(std::make_unique<IESPartVerticals>(nV));
        m_queue.push_back(std::make_unique<IESPartHorizons>(nH));
        m_queue.push_back(std::make_unique<IESPartCandelas>(nV, nH));
        return;
    }
    // A line that ends one section is offered to the next, so it is not lost between them. The
    // line that the candela table refuses empties the queue and is dropped.
    while (!m_queue.empty()) {
        if (m_queue.front()->accepts(line)) {
            m_queue.front()->parse(line);
            return;
        }
        m_finished.push_back(std::move(m_queue.front()));
        m_queue.pop_front();
    }
}

void IESPartContents::apply(IESData& record)
{
    m_lumHeader.apply(record);
    // Only sections that have refused a line are written. A candela table cut short is still in
    // the queue, so record.candelas stays empty and the web counts as incomplete.
    for (const std::unique_ptr<IIESPart>& part : m_finished)
        part->apply(record);
}

// Ballast.

bool IESPartBallast::accepts(const char*)
{
    return m_numbersRead < 3;
}

void IESPartBallast::parse(const char* line)
{
    forEachNumber(line, [this](float number) {
        // Further numbers on the line are dropped, not handed to the vertical angles.
        if (m_numbersRead == 3) return false;
        float* fields[] = {&m_ballastFactor, &m_ballastLampFactor, &m_inputWatts};
        *fields[m_numbersRead++] = number;
        return true;
    });
}

void IESPartBallast::apply(IESData& record)
{
    record.ballastFactor = m_ballastFactor;
    record.ballastLampFactor = m_ballastLampFactor;
    record.inputWatts = m_inputWatts;
}

// Angles.

void IESPartAngles::parse(const char* line)
{
    ies::forEachToken(line, endOf(line), [this](double value) {
        // Sections end on line boundaries: with 5 angles expected, a line of 7 tokens stores 5 and
        // brings the count to 7, and the last two do not reach the next section.
        if (m_values.size() < static_cast<std::size_t>(m_expected)) m_values.push_back(ies::toFloat(value));
        ++m_countRead;
    });
}

bool IESPartVerticals::accepts(const char*)
{
    return m_countRead < m_expected;
}

void IESPartVerticals::apply(IESData& record)
{
    record.verticalAngles = m_values;
    record.numVerticalAngles = m_expected;
}

bool IESPartHorizons::accepts(const char* line)
{
    // This call can change state. With one angle expected, a blank line or a lone 0 is accepted,
    // but "980 950 900" means that the angle was left out: 0 is stored, the count becomes 1 and
    // the line goes on to the candela table. Later calls then reach the comparison at the end and
    // refuse.
    if (m_expected == 1 && m_countRead == 0) {
        int tokens = 0;
        double first = 0.0;
        ies::forEachToken(line, endOf(line), [&](double value) {
            if (tokens++ == 0) first = value;
        });
        if (first == 0.0 && tokens < 2) return true;
        m_values.push_back(0.0f);
        m_countRead = 1;
        return false;
    }
    return m_countRead < m_expected;
}

void IESPartHorizons::apply(IESData& record)
{
    record.horizontalAngles = m_values;
    record.numHorizontalAngles = m_expected;
}

// Candela table.

IESPartCandelas::IESPartCandelas(int numVerticalAngles, int numHorizontalAngles)
    : m_numVerticalAngles(numVerticalAngles), m_numHorizontalAngles(numHorizontalAngles)
{
}

bool IESPartCandelas::accepts(const char*)
{
    return m_nextColumn < m_numVerticalAngles && m_nextRow < m_numHorizontalAngles;
}

void IESPartCandelas::parse(const char* line)
{
    // Cells fill in table order, so the table grows with the values the file holds, not with the size it
    // announces.
    ies::forEachToken(line, endOf(line), [this](double value) {
        // With 3 vertical and 2 horizontal angles, the sixth value sets the column back to 0 and
        // the row to 2; a seventh on the same line ends here.
        if (m_nextRow >= m_numHorizontalAngles) return;
        m_table.push_back(ies::toFloat(value));
        if (++m_nextColumn == m_numVerticalAngles) {
            m_nextColumn = 0;
            ++m_nextRow;
        }
    });
}

void IESPartCandelas::apply(IESData& record)
{
    const std::size_t cells = static_cast<std::size_t>(m_numVerticalAngles) * m_numHorizontalAngles;
    m_table.resize(cells, 0.0f);
    // Starting from the record's value, 0 in a fresh one, keeps a table of negative values from
    // giving a negative maximum.
    float largest = record.maxCandela;
    for (float value : m_table)
        largest = std::max(largest, value);
    record.maxCandela = largest;
    // The part is done with its table once it has written it.
    record.candelas = std::move(m_table);
    record.numHorizontalAngles = m_numHorizontalAngles;
    record.numVerticalAngles = m_numVerticalAngles;
}

// Symmetry.

bool IESPartSymMode::accepts(const char*)
{
    // Refusing nothing keeps the loader reading to the end of the file.
    return true;
}

void IESPartSymMode::parse(const char*) {}

void IESPartSymMode::apply(IESData& record)
{
    const std::vector<float>& angles = record.horizontalAngles;
    // Without horizontal angles (a missing or truncated file) there is nothing to be symmetric.
    if (angles.empty()) {
        record.symmetryType = 0;
        return;
    }
    // The extremes are searched for, not taken from the ends, as nothing has checked yet that the
    // angles ascend.
    const auto [lowest, highest] = std::minmax_element(angles.begin(), angles.end());
    const float hmin = *lowest;
    const float hmax = *highest;
    // A single angle, or just 0 and 360, gives 3; 0 to 180 or 90 to 270 gives 1; 0 to 90 gives 2;
    // 0 to 360 in finer steps gives 0.
    if (record.photometricType == 1) {
        if (angles.size() == 1 || (angles.size() == 2 && angles[0] == 0.0f && angles[1] == 360.0f))
            record.symmetryType = 3;
        else if (hmax == hmin + 180.0f)
            record.symmetryType = 1;
        else if (hmax == hmin + 90.0f)
            record.symmetryType = 2;
        else
            record.symmetryType = 0;
    } else {
        // For the other types a span on one side of zero gives 1, while -90 to 90 gives 0.
        record.symmetryType = (hmin == -90.0f && hmax == 0.0f) || (hmin == 0.0f && hmax == 90.0f) ? 1 : 0;
    }
}
