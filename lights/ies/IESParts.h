#pragma once

#include "lights/ies/IESData.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// Bounds on what a file may announce, checked before anything is allocated for it. Real webs stay far
// below them: a full sphere in 0.5-degree steps has 361 by 721 angles.
constexpr int kMaxIESAngles = 10000;
constexpr long long kMaxIESCandelaValues = 4000000;
constexpr int kMaxIESLamps = 10000;
constexpr int kMaxIESTiltPairs = 10000;
// Keyword lines are kept, so their number is bounded too: a file of nothing else would cost many times its
// size.
constexpr std::size_t kMaxIESKeywordLines = 10000;

// One section reader. The loader offers it lines until it refuses one, which ends its section; then it
// writes what it read into the record. Lines are trimmed of spaces and terminated.
class IIESPart {
public:
    virtual ~IIESPart();
    virtual bool accepts(const char* line) = 0;
    virtual void parse(const char* line) = 0;
    virtual void apply(IESData& record) = 0;
    // True once the section announced a count out of range; the load then stops.
    virtual bool failed() const;
};

// The first line, when it begins with "IESNA".
class IESPartHeader : public IIESPart {
public:
    bool accepts(const char* line) override;
    void parse(const char* line) override;
    void apply(IESData& record) override;

private:
    std::string m_line;
};

// Consecutive lines beginning with "[".
class IESPartKeyWords : public IIESPart {
public:
    bool accepts(const char* line) override;
    void parse(const char* line) override;
    void apply(IESData& record) override;
    bool failed() const override { return m_failed; }

private:
    std::vector<std::string> m_lines;
    bool m_failed = false;
};

// The "TILT=" line and, after "TILT=INCLUDE", the TILT data, which is read past and dropped: a geometry
// line, a line with the pair count K, then 2K numbers on any number of lines.
class IESPartTILT : public IIESPart {
public:
    bool accepts(const char* line) override;
    void parse(const char* line) override;
    void apply(IESData& record) override;
    bool failed() const override { return m_failed; }

    const std::string& value() const { return m_value; }

private:
    std::string m_value;
    bool m_hasValue = false;
    long long m_expected = 0; // numbers still expected; never below 0
    int m_linesRead = 0;      // lines after the TILT line
    bool m_failed = false;
};

// The ten numbers of the lamp line.
class IESPartLumHeader : public IIESPart {
public:
    bool accepts(const char* line) override;
    void parse(const char* line) override;
    void apply(IESData& record) override;
    bool failed() const override { return m_failed; }

    int numVerticalAngles() const { return m_numVerticalAngles; }
    int numHorizontalAngles() const { return m_numHorizontalAngles; }

private:
    void check();

    int m_numbersRead = 0;
    int m_numLamps = 0;
    float m_lumensPerLamp = 1.0f;
    float m_candelaMultiplier = 1.0f;
    int m_numVerticalAngles = 0;
    int m_numHorizontalAngles = 0;
    int m_photometricType = 0;
    int m_unitsType = 0;
    float m_width = 0.0f;
    float m_length = 0.0f;
    float m_height = 0.0f;
    bool m_failed = false;
};

// The lamp line, then the sections whose sizes it gives: ballast, vertical angles, horizontal angles and
// candela table. Lines before the lamp line are dropped.
class IESPartContents : public IIESPart {
public:
    IESPartContents();
    ~IESPartContents() override;

    bool accepts(const char* line) override;
    void parse(const char* line) override;
    void apply(IESData& record) override;
    bool failed() const override { return m_lumHeader.failed(); }

private:
    IESPartLumHeader m_lumHeader;
    bool m_haveLampLine = false;
    std::deque<std::unique_ptr<IIESPart>> m_queue;
    std::vector<std::unique_ptr<IIESPart>> m_finished;
};

// The three numbers of the ballast line, on one line or several.
class IESPartBallast : public IIESPart {
public:
    bool accepts(const char* line) override;
    void parse(const char* line) override;
    void apply(IESData& record) override;

private:
    int m_numbersRead = 0;
    float m_ballastFactor = 1.0f;
    float m_ballastLampFactor = 1.0f;
    float m_inputWatts = 1.0f;
};

// A list of angles taken as whole lines of tokens until the announced count is reached. Tokens beyond the
// count are counted but not kept, so a long line allocates nothing beyond the count.
class IESPartAngles : public IIESPart {
public:
    void parse(const char* line) override;

protected:
    explicit IESPartAngles(int expected) : m_expected(expected) {}

    int m_expected;
    std::vector<float> m_values;
    long long m_countRead = 0;
};

class IESPartVerticals : public IESPartAngles {
public:
    explicit IESPartVerticals(int expected) : IESPartAngles(expected) {}
    bool accepts(const char* line) override;
    void apply(IESData& record) override;
};

// With one angle expected, a file may omit it: a line other than a lone 0 then counts as angle 0 and goes on
// to the candela table.
class IESPartHorizons : public IESPartAngles {
public:
    explicit IESPartHorizons(int expected) : IESPartAngles(expected) {}
    bool accepts(const char* line) override;
    void apply(IESData& record) override;
};

// numVerticalAngles values per horizontal angle; values beyond the table are ignored.
class IESPartCandelas : public IIESPart {
public:
    IESPartCandelas(int numVerticalAngles, int numHorizontalAngles);
    bool accepts(const char* line) override;
    void parse(const char* line) override;
    void apply(IESData& record) override;

private:
    int m_numVerticalAngles;
    int m_numHorizontalAngles;
    std::vector<float> m_table; // the cells read so far, in table order
    int m_nextColumn = 0;
    int m_nextRow = 0;
};

// Takes whatever follows the candela table and ignores it; from the horizontal angles it tells the web's
// symmetry.
class IESPartSymMode : public IIESPart {
public:
    bool accepts(const char* line) override;
    void parse(const char* line) override;
    void apply(IESData& record) override;
};
