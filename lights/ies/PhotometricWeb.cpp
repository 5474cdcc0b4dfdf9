/*
 * Turns an IES file into the textures and uniforms with which a shader evaluates and samples a
 * photometric web. load() runs the lines through a queue of section readers and lets them fill one
 * record; build() checks that record, resamples it onto a grid, derives the sampling tables,
 * uploads all three textures and sets the uniforms. The record outlives the build, so rebuild()
 * can serve another shader or other textures without the file. Failures do not throw for lack of
 * memory or bad data: the first one is kept as a fault with its message.
 */
#include "lights/ies/PhotometricWeb.h"

#include "core/EditBracket.h"
#include "lights/ies/IESNumbers.h"

#include "lum/lum.h"

#include <cstdio>
#include <new>
#include <utility>

namespace Ulvo::LumoraShaderInterface {

namespace {

// The web map and the conditional tables: N by M floats, filtered and mipmapped; the marginal table: one
// row of N floats, read exactly.
constexpr lum::TextureDescriptor kMapDescriptor = {
    1,                        // two-dimensional
    1,                        // 32-bit float texels
    1,                        // one channel
    1,                        // mipmaps
    1,                        // wrap u
    1,                        // wrap v
    1,                        // reserved
    0,                        // width: N
    0,                        // height: M
    0,                        // reserved
    nullptr,                  // texels
    {},                       // no cube faces
    {0.0f, 1.0f, 0.0f, 1.0f}, // border colour
    0,                        // flag
};
// Same field order as above: one-dimensional, no mipmaps, no wrapping, height 1; build() fills in
// the width.
constexpr lum::TextureDescriptor kTableDescriptor = {
    0, 1, 1, 0, 0, 0, 1, 0, 1, 0, nullptr, {}, {0.0f, 1.0f, 0.0f, 1.0f}, 0,
};

struct FaultText {
    const char* before;
    const char* after;
};
// By IESFault; the file name stands between the two texts.
constexpr FaultText kFaultTexts[] = {
    {"", ""},
    {"Cannot open the IES file \"", "\""},
    {"Cannot read the IES file \"", "\" to its end"},
    {"The IES file \"", "\" is larger than 64 MiB"},
    {"The IES file \"", "\" holds a count out of range"},
    {"Out of memory reading the IES file \"", "\""},
    {"The IES file \"", "\" holds no complete photometric web"},
    {"The IES file \"", "\" has angles that are not finite or not ascending"},
    {"The IES file \"", "\" has a candela value that is not finite"},
    {"The angles of the IES file \"", "\" are too finely spaced to sample"},
};
// The table is indexed by the fault's value, so its order must follow the enumerators. The
// assertion catches a wrong number of texts, not a wrong order.
static_assert(sizeof kFaultTexts / sizeof kFaultTexts[0] == static_cast<int>(IESFault::GridTooLarge) + 1,
              "one text per fault");

// These faults arise while the file is read and make load() print its console line. The others
// concern the content, and build() records them without printing.
bool failsTheLoad(IESFault fault)
{
    return fault == IESFault::CannotOpen || fault == IESFault::ReadError || fault == IESFault::TooLarge ||
           fault == IESFault::CountOutOfRange || fault == IESFault::OutOfMemory;
}

// The line as the parts see it: trimmed of spaces at both ends.
void takeLine(std::string& out, const char* line)
{
    const char* end = line + std::char_traits<char>::length(line);
    // Only spaces are trimmed. A tab stays, so a keyword line that starts with one is not
    // recognised, as its first byte is not "[".
    while (line < end && *line == ' ')
        ++line;
    while (end > line && end[-1] == ' ')
        --end;
    out.assign(line, end);
}

// After the TILT section the lamp line is taken from the stream, so its ten numbers may stand on one line
// or several. They pass through text as a stream writes floats; the rest of the tenth number's line is
// dropped.
void lampLineFromStream(ITextReader& reader, std::string& out)
{
    std::string numbers;
    for (int k = 0; k < 10; ++k) {
        float value = 0.0f;
        reader.readFloat(value);
        // Six significant digits survive the passage through text: 1234567 becomes "1.23457e+06",
        // which the lamp line section reads as 1234570. The buffer holds the 15 bytes that
        // formatFloat may write.
        char text[16];
        numbers.append(text, ies::formatFloat(value, text));
        numbers += ' ';
    }
    reader.readLine();
    takeLine(out, numbers.c_str());
}

void upload(lum::THandle handle, lum::TextureDescriptor descriptor, const std::vector<float>& texels)
{
    if (!lum::hasIndex(handle)) return;
    // A texture that the renderer refuses to edit is skipped; the others are still filled.
    EditBracket<lum::Texture> texture(handle);
    if (!texture) return;
    // The descriptor is a copy, so the shared constants keep their null texel pointer.
    descriptor.texels = texels.data();
    texture->create(descriptor);
}

constexpr float kPi = 3.1415927f;

// Needs a list that is not empty, in degrees; 0 to 90 becomes 0 to about 1.5708.
lum::Vec2f radiansSpan(const std::vector<float>& ascending)
{
    return {ascending.front() * kPi / 180.0f, ascending.back() * kPi / 180.0f};
}

// Answers the getters while there is no record: one lamp, one lumen, a multiplier of 1 and a
// largest candela value of 0.
const IESData kNoRecord;

} // namespace

// An empty name loads nothing and sets no fault. Otherwise build() runs even after a failed load;
// the NoData it then finds does not replace the load's own fault.
PhotometricWeb::PhotometricWeb(lum::THandle shader, const UnicodeString& fileName, const TextureRef& webMap,
                               const TextureRef& thetaCDF, const TextureRef& phiCDF)
    : m_webMapHandle(webMap.handle()), m_thetaCdfHandle(thetaCDF.handle()), m_phiCdfHandle(phiCDF.handle())
{
    registerParts();
    if (fileName.empty()) return;
    load(fileName);
    build(shader);
}

// For a caller that supplies the pieces itself: setReader() before load(), and setTextureHandles()
// before rebuild(), since without handles the uploads are skipped.
PhotometricWeb::PhotometricWeb()
    : m_webMapHandle(lum::invalidHandle(lum::ClassTexture)), m_thetaCdfHandle(lum::invalidHandle(lum::ClassTexture)),
      m_phiCdfHandle(lum::invalidHandle(lum::ClassTexture))
{
    registerParts();
}

PhotometricWeb::~PhotometricWeb() = default;

// The order is that of the sections in the file, and also the order of apply(). The symmetry part
// must stay last because it needs the horizontal angles that the contents part writes.
void PhotometricWeb::registerParts()
{
    m_queue.push_back(std::make_unique<IESPartHeader>());
    m_queue.push_back(std::make_unique<IESPartKeyWords>());
    auto tilt = std::make_unique<IESPartTILT>();
    // Serves only to recognise the part in readParts(); the queue, and later m_finished, owns it.
    m_tiltPart = tilt.get();
    m_queue.push_back(std::move(tilt));
    m_queue.push_back(std::make_unique<IESPartContents>());
    m_queue.push_back(std::make_unique<IESPartSymMode>());
}

bool PhotometricWeb::readParts(ITextReader& reader)
{
    const auto finishFront = [this] {
        m_finished.push_back(std::move(m_queue.front()));
        m_queue.pop_front();
    };
    std::string line;
    // The variable always holds one line not yet consumed, so a line that one part refuses is
    // offered to the next.
    takeLine(line, reader.readLine());
    while (!m_queue.empty()) {
        // At the end of the input the remaining parts finish without a line and are still applied,
        // with whatever they hold.
        if (reader.eof()) {
            while (!m_queue.empty())
                finishFront();
            return true;
        }
        // The reference stays good until the part is finished, and beyond: finishFront moves the
        // pointer, not the part.
        IIESPart& part = *m_queue.front();
        // Each turn either consumes a line or finishes the part, and a reader at its end ends the loop above.
        for (;;) {
            if (!part.accepts(line.c_str())) break;
            part.parse(line.c_str());
            if (part.failed()) return false;
            // The end has been reached, but one more line, possibly empty, is offered. The
            // contents part needs it: a full candela table moves to its finished sections only
            // when it refuses a line.
            if (reader.eof()) {
                takeLine(line, reader.readLine());
                if (part.accepts(line.c_str())) part.parse(line.c_str());
                if (part.failed()) return false;
                break;
            }
            // Asked again after parse(), the TILT part says whether its section is over. After
            // "TILT=NONE" it is at once, so the next ten numbers come straight from the stream;
            // after "TILT=INCLUDE" this waits until the counted data has passed. Without a TILT
            // line this branch is not taken, and the contents part looks for a line of ten numbers
            // itself.
            if (&part == m_tiltPart && !part.accepts(line.c_str()))
                lampLineFromStream(reader, line);
            else
                takeLine(line, reader.readLine());
        }
        finishFront();
    }
    return true;
}

// Takes ownership. It has to come before load(), which creates an STLTextReader when no reader is
// set.
void PhotometricWeb::setReader(std::unique_ptr<ITextReader> reader)
{
    m_reader = std::move(reader);
}

// An object serves one load, because readParts() uses up the parts that the constructor
// registered.
void PhotometricWeb::load(const UnicodeString& fileName)
{
    // Stored first, since setFault() quotes the name in its message.
    m_fileName = fileName;
    try {
        if (!m_reader) m_reader = std::make_unique<STLTextReader>();
        const bool opened = m_reader->open(fileName);
        // The reader's own fault is looked at before the result of open(), so a file that is too
        // large is reported as such and not as one that cannot be opened.
        switch (m_reader->readFault()) {
        case IESReadFault::ReadError: setFault(IESFault::ReadError); break;
        case IESReadFault::TooLarge: setFault(IESFault::TooLarge); break;
        default:
            // A file that cannot be opened reads as an empty one, so the record keeps its initial values.
            if (!opened) setFault(IESFault::CannotOpen);
            if (!readParts(*m_reader)) {
                setFault(IESFault::CountOutOfRange);
                break;
            }
            // Reached only when the parts have all been read without a count out of range;
            // otherwise no record is made and build() has nothing to work on.
            m_record = std::make_unique<IESData>();
            for (const std::unique_ptr<IIESPart>& part : m_finished)
                part->apply(*m_record);
            break;
        }
    } catch (const std::bad_alloc&) {
        setFault(IESFault::OutOfMemory);
    }
    if (failsTheLoad(m_fault)) {
        std::fputs("ERROR: Error reading IES file\n", stdout);
        std::fflush(stdout);
    }
    // Runs on the failure paths too; the pointer is null if creating the reader ran out of memory.
    if (m_reader) m_reader->close();
}

bool PhotometricWeb::rebuild(lum::THandle shader)
{
    return build(shader);
}

// Only stores the handles; the textures are filled by the next rebuild().
void PhotometricWeb::setTextureHandles(lum::THandle webMap, lum::THandle thetaCDF, lum::THandle phiCDF)
{
    m_webMapHandle = webMap;
    m_thetaCdfHandle = thetaCDF;
    m_phiCdfHandle = phiCDF;
}

bool PhotometricWeb::build(lum::THandle shader)
{
    // The table must match the angles actually read, not the announced counts: 37 vertical by 5
    // horizontal angles need 185 values. This also ensures that front() and back() further down
    // have an element.
    if (!m_record || !hasAngles() || m_record->candelas.empty() ||
        m_record->candelas.size() != m_record->verticalAngles.size() * m_record->horizontalAngles.size()) {
        setFault(IESFault::NoData);
        return false;
    }
    const IESData& record = *m_record;
    WebGrid grid;
    // Sizing judges the angles and candela values as well. When it refuses them, nothing has been
    // uploaded and the results of an earlier build are untouched.
    switch (sizeWebGrid(record, grid)) {
    case WebGridCheck::Sized: break;
    case WebGridCheck::BadAngles: setFault(IESFault::BadAngles); return false;
    case WebGridCheck::BadCandela: setFault(IESFault::BadCandela); return false;
    case WebGridCheck::TooLarge: setFault(IESFault::GridTooLarge); return false;
    }
    try {
        m_grid = grid;
        resampleWeb(record, grid, m_map);
        lum::TextureDescriptor map = kMapDescriptor;
        map.width = grid.vertical;
        map.height = grid.horizontal;
        upload(m_webMapHandle, map, m_map);

        // The tables are computed from the resampled map, not from the record, so the resampling
        // has to come first.
        buildWebTables(m_map, grid, m_rowSums, m_cdfTotal, m_thetaCDF, m_phiCDF);
        lum::TextureDescriptor table = kTableDescriptor;
        table.width = grid.vertical;
        upload(m_thetaCdfHandle, table, m_thetaCDF);
        // The conditional tables have the size and format of the web map and share its descriptor.
        upload(m_phiCdfHandle, map, m_phiCDF);
    } catch (const std::bad_alloc&) {
        setFault(IESFault::OutOfMemory);
        return false;
    }
    writeUniforms(shader);

    // lumenScale() works from these copies, so it reflects the last build that succeeded.
    m_scaleCandela = record.maxCandela;
    m_numLamps = record.numLamps;
    m_lumensPerLamp = record.lumensPerLamp;
    // The cast makes the subtraction run in double.
    m_horizontalSpan = static_cast<double>(record.horizontalAngles.back()) - record.horizontalAngles.front();
    m_verticalSpan = static_cast<double>(record.verticalAngles.back()) - record.verticalAngles.front();
    return true;
}

void PhotometricWeb::writeUniforms(lum::THandle shader) const
{
    // Like a texture without a handle, a web without a shader asks nothing of the renderer.
    if (!lum::hasIndex(shader)) return;
    EditBracket<lum::Shader> edit(shader);
    if (!edit) return;
    const IESData& record = *m_record;
    const float n = static_cast<float>(m_grid.vertical);
    const float m = static_cast<float>(m_grid.horizontal);
    edit->setUniformTexture1D("thetaCDF", m_thetaCdfHandle);
    // Largest index, reciprocal of the count, and pi divided by the count: n = 180 gives 179,
    // about 0.00556 and about 0.01745. phiI below does the same with a full turn, so m = 360 gives
    // the same angle.
    edit->setUniform3f("thetaI", {n - 1.0f, 1.0f / n, kPi / n});
    edit->setUniformTexture2D("phiCDF", m_phiCdfHandle);
    edit->setUniform3f("phiI", {m - 1.0f, 1.0f / m, 6.2831855f / m});
    edit->setUniform1f("MxN", m * n);
    edit->setUniformTexture2D("webMap", m_webMapHandle);
    // The spans come from the file's own angles, not from the grid.
    edit->setUniform2f("web_vertical_span", radiansSpan(record.verticalAngles));
    edit->setUniform2f("web_horizon_span", radiansSpan(record.horizontalAngles));
    edit->setUniform1i("web_photo_type", record.photometricType);
    edit->setUniform1i("web_symmetry_type", record.symmetryType);
}

// Scales by the largest candela value over the total lumens: 10 with a maximum of 1200 and 2 lamps
// of 3000 lumens gives 10 * 1200 / 6000 = 2. Without a positive lumen figure, such as the -1 that
// IES files use for absolute photometry, or without lamps, the value comes back unchanged.
double PhotometricWeb::lumenScale(double value) const
{
    if (!(m_lumensPerLamp > 0.0) || m_numLamps <= 0) return value;
    return value * m_scaleCandela / (m_numLamps * m_lumensPerLamp);
}

bool PhotometricWeb::hasAngles() const
{
    return m_record && !m_record->verticalAngles.empty() && !m_record->horizontalAngles.empty();
}

// This getter and the three after it read the record itself, so they answer after load() even when
// build() refused the data.
int PhotometricWeb::numLamps() const
{
    return (m_record ? *m_record : kNoRecord).numLamps;
}

float PhotometricWeb::lumensPerLamp() const
{
    return (m_record ? *m_record : kNoRecord).lumensPerLamp;
}

float PhotometricWeb::candelaMultiplier() const
{
    return (m_record ? *m_record : kNoRecord).candelaMultiplier;
}

float PhotometricWeb::maxCandela() const
{
    return (m_record ? *m_record : kNoRecord).maxCandela;
}

// The first fault stands, since later ones tend to follow from it: a file that cannot be opened
// also leaves build() without data.
void PhotometricWeb::setFault(IESFault fault)
{
    if (m_fault != IESFault::None) return;
    m_fault = fault;
    const FaultText& text = kFaultTexts[static_cast<int>(fault)];
    const char* name = m_fileName.c_str();
    m_faultMessage = std::string(text.before) + (name ? name : "") + text.after;
}

} // namespace Ulvo::LumoraShaderInterface
