#pragma once

#include "lights/ies/IESData.h"
#include "lights/ies/IESParts.h"
#include "lights/ies/PhotometricWebGrid.h"
#include "lights/ies/TextReader.h"

#include "UlvoLumoraShaderInterface/Texture.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

#include "lum/types.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Ulvo::LumoraShaderInterface {

// Why no web came of a file. The first five are failures of the load itself, which also writes
// "ERROR: Error reading IES file" on the standard output; the others leave a record that cannot be sampled.
enum class IESFault {
    None,            // built, or no file named
    CannotOpen,      // no such file, or it cannot be opened
    ReadError,       // opened, but not read to its end
    TooLarge,        // larger than a reader takes
    CountOutOfRange, // a lamp-line or TILT count out of range or beyond an int, or too many keyword lines
    OutOfMemory,
    NoData,          // no angles or no complete candela table: an empty, cut or foreign file
    BadAngles,       // angles that are not finite, or not strictly ascending
    BadCandela,      // a candela value that is not finite
    GridTooLarge,    // angles so finely spaced that the grid would exceed its bound
};

// The sampled distribution of an IES file for the photometric light's web shader: the normalised
// intensity map over the whole sphere, its cumulative tables for picking directions, their three textures
// and the web uniforms. Built during one update of the light and destroyed at its end; the textures belong
// to the light's references.
class PhotometricWeb {
public:
    // Loads the file and builds the web into the three textures and the shader's uniforms. An empty name
    // does nothing; a file that gives no usable web leaves textures and uniforms alone and says why in
    // fault and faultMessage.
    PhotometricWeb(lum::THandle shader, const UnicodeString& fileName, const TextureRef& webMap,
                   const TextureRef& thetaCDF, const TextureRef& phiCDF);
    // Loads nothing; load and rebuild do the work.
    PhotometricWeb();
    ~PhotometricWeb();

    PhotometricWeb(const PhotometricWeb&) = delete;
    PhotometricWeb& operator=(const PhotometricWeb&) = delete;

    // Queues the five section readers: header, keywords, TILT, contents, symmetry.
    void registerParts();
    // Hands the lines of an open reader to the queued parts; each part ends in the finished list. False when
    // a part announced a count out of range, which ends the distribution.
    bool readParts(ITextReader& reader);
    // Reads the file into a new record (with an STLTextReader unless a reader was set).
    void load(const UnicodeString& fileName);
    // The reader for the next load; a reader over memory serves tests and tools.
    void setReader(std::unique_ptr<ITextReader> reader);

    // Resamples the loaded record, fills the textures and writes the uniforms into the shader; false, with
    // the fault, when the record gives no web.
    bool rebuild(lum::THandle shader);
    void setTextureHandles(lum::THandle webMap, lum::THandle thetaCDF, lum::THandle phiCDF);

    // A luminous flux as the peak intensity of the normalised map: value x maxCandela / (lamps x lumens per
    // lamp); unchanged when nothing was built or the lamp count or lumens are 0 or less.
    double lumenScale(double value) const;
    // Largest minus smallest angle in degrees; 0 until a web is built.
    double verticalSpan() const { return m_verticalSpan; }
    double horizontalSpan() const { return m_horizontalSpan; }

    // From the loaded record (its initial values when none was made).
    bool hasAngles() const;
    int numLamps() const;
    float lumensPerLamp() const;
    float candelaMultiplier() const;
    float maxCandela() const;

    IESFault fault() const { return m_fault; }
    // One line for the host's message callback naming the file and the fault; empty without a fault.
    const std::string& faultMessage() const { return m_faultMessage; }

    const IESData* record() const { return m_record.get(); }
    const WebGrid& grid() const { return m_grid; }
    const std::vector<float>& map() const { return m_map; }
    float cdfTotal() const { return m_cdfTotal; }
    const std::vector<float>& rowSums() const { return m_rowSums; }
    const std::vector<float>& thetaCDF() const { return m_thetaCDF; }
    const std::vector<float>& phiCDF() const { return m_phiCDF; }
    lum::THandle webMapHandle() const { return m_webMapHandle; }
    lum::THandle thetaCdfHandle() const { return m_thetaCdfHandle; }
    lum::THandle phiCdfHandle() const { return m_phiCdfHandle; }

private:
    bool build(lum::THandle shader);
    void setFault(IESFault fault);
    void uploadTextures() const;
    void writeUniforms(lum::THandle shader) const;

    std::unique_ptr<ITextReader> m_reader;
    std::unique_ptr<IESData> m_record;
    lum::THandle m_webMapHandle;
    std::deque<std::unique_ptr<IIESPart>> m_queue;
    std::vector<std::unique_ptr<IIESPart>> m_finished;
    IIESPart* m_tiltPart = nullptr;
    std::vector<float> m_map;
    float m_cdfTotal = 0.0f;
    std::vector<float> m_rowSums;
    std::vector<float> m_thetaCDF;
    std::vector<float> m_phiCDF;
    lum::THandle m_thetaCdfHandle;
    lum::THandle m_phiCdfHandle;
    double m_scaleCandela = 0.0;
    double m_verticalSpan = 0.0;
    double m_horizontalSpan = 0.0;
    int m_numLamps = 0;
    double m_lumensPerLamp = 0.0;

    WebGrid m_grid;
    UnicodeString m_fileName;
    IESFault m_fault = IESFault::None;
    std::string m_faultMessage;
};

} // namespace Ulvo::LumoraShaderInterface
