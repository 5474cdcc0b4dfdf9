/*
 * Checks how a photometric web is read from IES text, resampled onto a regular grid over the
 * sphere, turned into cumulative tables and handed to the renderer. The grid tests feed text from
 * memory and rebuild with an invalid shader handle, so they look at numbers alone. The upload
 * tests use a fixture that starts the library, compiles a small light and creates three textures;
 * constructing a web there loads, resamples and uploads in one go. What reached the renderer is
 * read back from the recorder, whose history is shared and has to be reset before a step whose
 * calls are counted. A file that yields no web shows as a fault code, with textures and uniforms
 * left alone.
 */
#include "lights/ies/PhotometricWeb.h"

#include "UlvoLumoraShaderInterface/AShader.h"
#include "UlvoLumoraShaderInterface/Texture.h"

#include "lum/lum.h"
#include "lum/recorder.h"

#include "IESTestSupport.h"
#include "support/OwnedInterface.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace recorder = lum::recorder;
using namespace Ulvo::LumoraShaderInterface;
using ies_test::loadText;
using ies_test::steps;
using ies_test::webText;

// Passing this to rebuild asks for the resampling alone; a web that has no textures either then
// makes no renderer calls, as a test near the end checks.
const lum::THandle kNoShader = lum::invalidHandle(lum::ClassShader);

// A web resampled without a renderer: no textures, no shader.
std::unique_ptr<PhotometricWeb> builtWeb(const std::string& text)
{
    // Loading only parses the text into the record; the grid, the map and the tables exist after
    // rebuild. The result of rebuild is dropped here, so a caller that needs a good web has to
    // check fault() itself.
    auto web = loadText(text);
    web->rebuild(kNoShader);
    return web;
}

// Reads one map sample, with i counting vertical steps and j horizontal ones. The vertical index
// runs fastest, so a grid of 73 by 31 keeps (36, 30) at 30 * 73 + 36 = 2226. Neither index is
// checked, so both must lie inside the grid.
float at(const PhotometricWeb& web, int i, int j)
{
    return web.map()[static_cast<std::size_t>(j) * web.grid().vertical + i];
}

TEST(PhotometricWebGrid, HasAboutTwiceTheFilesResolution)
{
    // Above zero at each angle pair, so the size checks do not depend on how a dark table is
    // treated.
    const auto positive = [](int v, int h) { return 100.0 + v + h; };
    const std::vector<double> vertical5 = steps(0, 90, 5);
    // Here n and m are the expected vertical and horizontal sample counts. The sample step is half
    // the file's mean angle step, and the grid covers the whole sphere: vertical angles 0 to 90 by
    // 5 give 2.5 degrees and 180 / 2.5 + 1 = 73. For type 1, 17 horizontal angles ending at 360
    // count as 16, so the step is 360 / 15 / 2 = 12 degrees and the count 31. The last row shows
    // that type 3 keeps its closing 360: 37 angles give 5 degrees and 73 samples.
    const struct {
        int type;
        std::vector<double> verticals;
        std::vector<double> horizontals;
        int n;
        int m;
    } cases[] = {
        // The closing 360 counts as one angle less.
        {1, vertical5, steps(0, 360, 22.5), 73, 31},
        {1, vertical5, steps(0, 337.5, 22.5), 73, 33},
        {1, vertical5, steps(0, 180, 22.5), 73, 33},
        {1, vertical5, steps(0, 90, 22.5), 73, 33},
        {1, vertical5, {0}, 73, 2},
        {1, {0}, {0, 90, 180}, 2, 9},
        // A lone angle of 360 is one angle, not none.
        {1, vertical5, {360}, 73, 2},
        {1, steps(0, 180, 1), steps(0, 360, 1), 361, 719},
        // Steps wider than the sphere would leave one sample; a grid keeps two.
        {1, {0, 200}, {0, 400}, 2, 2},
        {2, steps(-90, 90, 10), steps(-90, 90, 10), 37, 73},
        {3, steps(-90, 90, 10), steps(0, 360, 10), 37, 73},
    };
    // The map size is checked against the product as well, since each lookup in these tests relies
    // on a full rectangle without padding.
    for (const auto& c : cases) {
        const auto web = builtWeb(webText(c.type, c.verticals, c.horizontals, positive));
        EXPECT_EQ(web->fault(), IESFault::None);
        EXPECT_EQ(web->grid().vertical, c.n) << c.verticals.size() << " by " << c.horizontals.size();
        EXPECT_EQ(web->grid().horizontal, c.m) << c.verticals.size() << " by " << c.horizontals.size();
        EXPECT_EQ(web->map().size(), static_cast<std::size_t>(c.n) * c.m);
    }
}

TEST(PhotometricWebGrid, MeasuredAnglePairsKeepTheirValuesAndNothingIsSampledBeyondTheVerticalAngles)
{
    // Type C, no symmetry: theta steps 2.5 degrees, phi 12 degrees.
    const auto web = builtWeb(webText(1, steps(0, 90, 5), steps(0, 360, 22.5),
                                      [](int v, int h) { return 100.0 + 7 * v + 3 * h; }));
    ASSERT_EQ(web->fault(), IESFault::None);
    // The peak is the last pair, vertical index 18 and horizontal index 16: 100 + 126 + 48 = 274.
    // The map holds candela divided by this peak, so expected values are divided by it too.
    const float maxCandela = 100.0f + 7 * 18 + 3 * 16;
    ASSERT_EQ(web->record()->maxCandela, maxCandela);
    // Each entry pairs a grid sample (i, j) with the file's angle indices (v, h) at the same
    // direction. For {18, 15, 9, 8}, theta is 18 * 2.5 = 45 = 9 * 5 and phi is 15 * 12 = 180 = 8 *
    // 22.5, so the sample must be (100 + 63 + 24) / 274, about 0.682.
    const struct {
        int i, j, v, h;
    } pairs[] = {{0, 0, 0, 0}, {18, 15, 9, 8}, {36, 30, 18, 16}, {36, 0, 18, 0}, {4, 15, 2, 8}};
    for (const auto& p : pairs)
        EXPECT_NEAR(at(*web, p.i, p.j), (100.0 + 7 * p.v + 3 * p.h) / maxCandela, 1e-6) << p.i << ", " << p.j;
    // Theta 92.5 and above lie beyond the last vertical angle, 90.
    for (int j = 0; j < web->grid().horizontal; ++j) {
        // Index 36 is exactly 90 degrees, the last measured angle, and still has to be lit; the
        // cut to zero starts one step later.
        EXPECT_GT(at(*web, 36, j), 0.0f) << j;
        for (int i = 37; i < web->grid().vertical; ++i)
            ASSERT_EQ(at(*web, i, j), 0.0f) << i << ", " << j;
    }
}

TEST(PhotometricWebGrid, PeriodicRowsContinuePastTheSeam)
{
    // Rows 270, 0, 90, 180 hold 10, 20, 30, 40: a straight line across the seam, which the spline keeps.
    const double rows[] = {20, 30, 40, 10};
    // Four rows 90 degrees apart give a phi step of 45, so j = 1 lies halfway between the rows of
    // 0 and 90: 25 of a peak of 40 is 0.625. The spline needs the row before 0 for that, and finds
    // it by wrapping round to 270.
    const auto web = builtWeb(webText(1, {0, 90}, {0, 90, 180, 270}, [&](int, int h) { return rows[h]; }));
    ASSERT_EQ(web->record()->symmetryType, 0);
    ASSERT_EQ(web->grid().horizontal, 9);
    EXPECT_FLOAT_EQ(at(*web, 0, 0), 0.5f);
    EXPECT_FLOAT_EQ(at(*web, 0, 1), 0.625f);
    EXPECT_FLOAT_EQ(at(*web, 0, 4), 1.0f);
    // 360 closes the circle on the first row.
    EXPECT_FLOAT_EQ(at(*web, 0, 8), 0.5f);
}

TEST(PhotometricWebGrid, SymmetricWebsFoldTheCircleOntoTheirAngles)
{
    // The vertical index stays below 5 in these webs, so no two angle pairs share a value and a
    // sample folded onto a wrong row shows up.
    const auto distinct = [](int v, int h) { return 10.0 + 5 * h + v; };
    // Quadrant, phi steps 15 degrees: 120 samples at 60, 300 at 60, 210 at 30.
    const auto quadrant = builtWeb(webText(1, {0, 45, 90}, {0, 30, 60, 90}, distinct));
    ASSERT_EQ(quadrant->record()->symmetryType, 2);
    ASSERT_EQ(quadrant->grid().horizontal, 25);
    // Half circle: 270 samples at 90.
    const auto half = builtWeb(webText(1, {0, 45, 90}, {0, 45, 90, 135, 180}, distinct));
    ASSERT_EQ(half->record()->symmetryType, 1);
    ASSERT_EQ(half->grid().horizontal, 17);
    // Type B over 0 to 90, phi from -180 in steps of 15: -30 samples at 30, beyond 90 either way is dark.
    const auto typeB = builtWeb(webText(2, {-90, -45, 0, 45, 90}, {0, 30, 60, 90}, distinct));
    ASSERT_EQ(typeB->record()->symmetryType, 1);
    ASSERT_EQ(typeB->grid().horizontal, 25);
    // Sample j has to repeat sample sameAs. In the quadrant web a step is 15 degrees, so 8 is 120
    // degrees and mirrors to 4, which is 60. In the half-circle web a step is 22.5, so 12 is 270
    // and mirrors to 4, which is 90. In the type B web j = 12 is phi 0, so 10 is -30 and 14 is 30.
    const struct {
        const PhotometricWeb* web;
        int j;
        int sameAs;
    } folds[] = {
        {quadrant.get(), 8, 4}, {quadrant.get(), 20, 4}, {quadrant.get(), 14, 2}, {quadrant.get(), 24, 0},
        {half.get(), 12, 4},    {half.get(), 16, 0},     {typeB.get(), 10, 14},   {typeB.get(), 6, 18},
    };
    // Compared exactly and not within a tolerance, because a folded sample must be the very number
    // it mirrors, not one interpolated nearby.
    for (const auto& f : folds)
        for (int i = 0; i < f.web->grid().vertical; ++i)
            ASSERT_EQ(at(*f.web, i, f.j), at(*f.web, i, f.sameAs)) << f.j << " and " << f.sameAs << " at " << i;
    // Phi 0 at j = 12 is lit. The indices 0, 5, 19 and 24 are -180, -105, 105 and 180 degrees,
    // beyond the 90 that the file covers on either side.
    for (int i = 0; i < typeB->grid().vertical; ++i) {
        EXPECT_GT(at(*typeB, i, 12), 0.0f);
        for (int j : {0, 5, 19, 24})
            EXPECT_EQ(at(*typeB, i, j), 0.0f) << i << ", " << j;
    }
}

TEST(PhotometricWebGrid, RotationalWebRepeatsItsOnlyRow)
{
    // One horizontal angle is enough for a light that looks the same all round. The grid still
    // keeps two phi samples, so the single row is written twice and the second must be a copy of
    // the first.
    const auto web = builtWeb(webText(1, steps(0, 180, 10), {0}, [](int v, int) { return 50.0 + v; }));
    ASSERT_EQ(web->record()->symmetryType, 3);
    ASSERT_EQ(web->grid().horizontal, 2);
    const int n = web->grid().vertical;
    ASSERT_EQ(n, 37);
    EXPECT_TRUE(std::equal(web->map().begin(), web->map().begin() + n, web->map().begin() + n));
    // The values run from 50 at angle 0 to 50 + 18 = 68 at 180, and the map is relative to that
    // peak.
    EXPECT_FLOAT_EQ(at(*web, 0, 1), 50.0f / 68.0f);
    EXPECT_FLOAT_EQ(at(*web, n - 1, 1), 1.0f);
}

TEST(PhotometricWebGrid, CumulativeTablesRunToOne)
{
    // Vertical angles 0 to 90 only: the lower half of the grid is dark.
    const auto web = builtWeb(webText(1, steps(0, 90, 15), steps(0, 360, 45),
                                      [](int v, int h) { return 10.0 + v * v + 2 * h; }));
    // Fifteen degrees between vertical angles gives 7.5 degree samples and 25 rows, of which index
    // 12 is 90 degrees. Rows 13 to 24 are dark and exercise the branches for empty rows.
    ASSERT_EQ(web->fault(), IESFault::None);
    const int n = web->grid().vertical;
    const int m = web->grid().horizontal;
    const std::vector<float>& map = web->map();
    double total = 0.0;
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < m; ++j)
            sum += at(*web, i, j);
        total += sum;
        // The tolerance scales with the sum, so for a dark row it is 0 and the stored sum must be
        // exactly 0.
        EXPECT_NEAR(web->rowSums()[i], sum, 1e-5 * sum) << i;
    }
    // The total carries an extra 1e-5. It keeps the division by it defined for a web without
    // light, and it leaves the last theta entry a hair below one.
    EXPECT_NEAR(web->cdfTotal(), total + 1e-5, 1e-6 * total);

    const std::vector<float>& theta = web->thetaCDF();
    ASSERT_EQ(theta.size(), static_cast<std::size_t>(n));
    // The theta table is a running sum of row sums over the total, so its first entry is already
    // the first row's share and not zero.
    EXPECT_FLOAT_EQ(theta[0], web->rowSums()[0] / web->cdfTotal());
    for (int i = 1; i < n; ++i) {
        EXPECT_GE(theta[i], theta[i - 1]) << i;
        // A row without light adds nothing, so the table must stay exactly flat there and give the
        // row no share of the samples.
        if (web->rowSums()[i] < 1e-5f) {
            EXPECT_EQ(theta[i], theta[i - 1]) << i;
        }
    }
    EXPECT_EQ(web->rowSums()[n - 1], 0.0f);
    EXPECT_LE(theta[n - 1], 1.0f);
    EXPECT_GT(theta[n - 1], 1.0f - 1e-6f);

    const std::vector<float>& phi = web->phiCDF();
    ASSERT_EQ(phi.size(), map.size());
    for (int i = 0; i < n; ++i) {
        // Phi tables are laid out like the map, so the running sum along phi at a fixed i advances
        // by n entries, and its end is in the last phi row.
        const float last = phi[static_cast<std::size_t>(m - 1) * n + i];
        // Dividing by the sum of a dark row would give no usable numbers, so such rows stay at
        // zero throughout and do not end at one.
        if (web->rowSums()[i] < 1e-5f) {
            for (int j = 0; j < m; ++j)
                ASSERT_EQ(phi[static_cast<std::size_t>(j) * n + i], 0.0f) << i << ", " << j;
            continue;
        }
        EXPECT_NEAR(phi[i], map[i] / web->rowSums()[i], 1e-6) << i;
        EXPECT_NEAR(last, 1.0f, 1e-6) << i;
        // Rounding may leave the end slightly short of one, but it must not pass it, so this bound
        // is strict while the check above has a tolerance.
        EXPECT_LE(last, 1.0f) << i;
    }
}

TEST(PhotometricWebGrid, ZeroTableGivesZeroTables)
{
    // The peak is zero here, so scaling by it must not put NaN into the map. A dark table is
    // accepted as a valid web, without a fault.
    const auto web = builtWeb(webText(1, steps(0, 90, 30), steps(0, 180, 90), [](int, int) { return 0.0; }));
    ASSERT_EQ(web->fault(), IESFault::None);
    const auto allZero = [](const std::vector<float>& values) {
        // The emptiness check matters: all_of is true for an empty range, so tables that were not
        // built at all would otherwise pass.
        return !values.empty() && std::all_of(values.begin(), values.end(), [](float v) { return v == 0.0f; });
    };
    EXPECT_TRUE(allZero(web->map()));
    EXPECT_TRUE(allZero(web->rowSums()));
    EXPECT_TRUE(allZero(web->thetaCDF()));
    EXPECT_TRUE(allZero(web->phiCDF()));
}

TEST(PhotometricWebGrid, AnglesTheGridCannotHoldFailCleanly)
{
    const auto one = [](int, int) { return 1.0; };
    // Descending and repeated angles are refused in both directions. The texts with 1e999, a
    // number beyond double, are spelled out because webText would print an infinite double as
    // "inf". An angle step of 0.001 asks for 180 / 0.0005 + 1 = 360001 vertical samples.
    const struct {
        std::string text;
        IESFault fault;
    } cases[] = {
        {webText(1, {90, 45, 0}, {0, 90}, one), IESFault::BadAngles},
        {webText(1, {0, 0, 90}, {0, 90}, one), IESFault::BadAngles},
        {webText(1, {0, 90}, {0, 0}, one), IESFault::BadAngles},
        {webText(1, {0, 90}, {90, 0}, one), IESFault::BadAngles},
        {"TILT=NONE\n1 1 1 2 1 1 1 0 0 0\n1 1 1\n0 1e999\n0\n1 1\n", IESFault::BadAngles},
        {"TILT=NONE\n1 1 1 2 2 1 1 0 0 0\n1 1 1\n0 90\n-1e999 0\n1 1 1 1\n", IESFault::BadAngles},
        {"TILT=NONE\n1 1 1 2 1 1 1 0 0 0\n1 1 1\n0 90\n0\n1 1e999\n", IESFault::BadCandela},
        {webText(1, {0, 0.001}, {0, 90}, one), IESFault::GridTooLarge},
        // 12001 by 721 samples: each side within its bound, the whole beyond.
        {webText(1, {0, 0.03}, {0, 1}, one), IESFault::GridTooLarge},
    };
    for (const auto& c : cases) {
        const auto web = loadText(c.text);
        // Parsing succeeds for these texts and leaves a record. The angles, the candela values and
        // the grid size are judged in rebuild, which must then leave an empty map and a zero span.
        ASSERT_NE(web->record(), nullptr);
        EXPECT_FALSE(web->rebuild(kNoShader));
        EXPECT_EQ(web->fault(), c.fault) << c.text.substr(0, 120);
        EXPECT_TRUE(web->map().empty());
        EXPECT_EQ(web->verticalSpan(), 0.0);
    }
}

// A photometric light in miniature: the web shader compiled from the library's source and three textures
// of its own.
class StandInLight : public AShader {
public:
    bool compile() { return createNewLumoraShader(UnicodeString(L"hvd_lmsh_Lgt_PhotometricWeb"), UnicodeString(), false); }
    static TextureRef texture() { return createTextureHandle(); }

protected:
    // Runs the same compilation as the direct call in SetUp, so a handle renewed by the base class
    // comes from the same shader source.
    bool updateHandle() override { return compile(); }
};

class PhotometricWebUpload : public ::testing::Test {
protected:
    // Shutting down first drops whatever an earlier test left in the library. The light is
    // compiled and the textures are made before the recorder is reset, so their own calls do not
    // count in the tests, which expect exact numbers of creations and uniforms.
    void SetUp() override
    {
        AShader::shutdown();
        AShader::init(nullptr, UnicodeString(), nullptr, nullptr, nullptr, nullptr);
        m_light.reset(new StandInLight());
        ASSERT_TRUE(m_light->compile());
        m_webMap = StandInLight::texture();
        m_thetaCDF = StandInLight::texture();
        m_phiCDF = StandInLight::texture();
        ASSERT_TRUE(m_webMap.valid() && m_thetaCDF.valid() && m_phiCDF.valid());
        recorder::reset();
    }
    void TearDown() override
    {
        // Checked after each test of the fixture: an edit must be closed exactly once, and nothing
        // may be set outside one, even where a test made an edit fail.
        EXPECT_EQ(recorder::openEdits(), 0);
        EXPECT_EQ(recorder::unmatchedEndEdits(), 0);
        EXPECT_EQ(recorder::callsOutsideEdit(), 0);
        recorder::clearFaults();
        // The texture references and the light are released before the library shuts down, so that
        // none of them outlives it.
        m_webMap.clear();
        m_thetaCDF.clear();
        m_phiCDF.clear();
        m_light.reset();
        for (const std::string& path : m_files)
            std::filesystem::remove(path);
        AShader::shutdown();
    }

    // Writes a file that TearDown removes. The process id in the name keeps test processes running
    // side by side apart. Binary mode keeps the byte count equal to text.size(), which the size
    // limit test needs, and the unnamed stream closes at the end of its statement, so the file is
    // complete before it is read. The path is widened byte by byte, which suits plain ASCII paths.
    UnicodeString writeFile(const std::string& name, const std::string& text)
    {
        const std::string path =
            (std::filesystem::path(::testing::TempDir()) / ("ulsi_ies_" + std::to_string(getpid()) + "_" + name))
                .string();
        std::ofstream(path, std::ios::binary) << text;
        m_files.push_back(path);
        return UnicodeString(std::wstring(path.begin(), path.end()).c_str());
    }

    // The constructor loads, resamples and uploads, so a test has to arrange faults and cleared
    // references before calling this.
    std::unique_ptr<PhotometricWeb> build(const UnicodeString& fileName)
    {
        return std::make_unique<PhotometricWeb>(shader(), fileName, m_webMap, m_thetaCDF, m_phiCDF);
    }

    lum::THandle shader() { return m_light->getHandle(); }

    ulsi_test::Owned<StandInLight> m_light;
    TextureRef m_webMap;
    TextureRef m_thetaCDF;
    TextureRef m_phiCDF;
    std::vector<std::string> m_files;
};

// Twelve candela values with a peak of 400 at vertical 0, horizontal 270. Steps of 45 and 90
// degrees are halved to 22.5 and 45, which gives a grid of 9 by 9.
const std::string kWeb = webText(1, {0, 45, 90}, {0, 90, 180, 270},
                                 [](int v, int h) { return 100.0 * (h + 1) - 30.0 * v; });

// The parameters are the fields that differ between the textures. The fields checked against
// constants must be the same for the three of them.
void expectDescriptor(const lum::TextureDescriptor& d, int dimension, int mipmaps, int wrap, int width, int height)
{
    EXPECT_EQ(d.dimension, dimension);
    EXPECT_EQ(d.texelType, 1);
    EXPECT_EQ(d.channels, 1);
    EXPECT_EQ(d.mipmaps, mipmaps);
    EXPECT_EQ(d.wrapU, wrap);
    EXPECT_EQ(d.wrapV, wrap);
    EXPECT_EQ(d.reserved1, 1);
    EXPECT_EQ(d.width, width);
    EXPECT_EQ(d.height, height);
    EXPECT_EQ(d.reserved2, 0);
    for (const void* face : d.faces)
        EXPECT_EQ(face, nullptr);
    EXPECT_EQ(d.borderColor[0], 0.0f);
    EXPECT_EQ(d.borderColor[1], 1.0f);
    EXPECT_EQ(d.borderColor[2], 0.0f);
    EXPECT_EQ(d.borderColor[3], 1.0f);
    EXPECT_EQ(d.flag, 0);
}

TEST_F(PhotometricWebUpload, FillsTheThreeTexturesAndWritesTheWebUniforms)
{
    const auto web = build(writeFile("web.ies", kWeb));
    ASSERT_EQ(web->fault(), IESFault::None);
    ASSERT_EQ(web->grid().vertical, 9);
    ASSERT_EQ(web->grid().horizontal, 9);

    // The theta table is a single line of 9 texels, while the map and the phi table are 9 by 9.
    // The texels must equal the web's own vectors exactly.
    const struct {
        lum::THandle handle;
        const std::vector<float>* texels;
        int dimension, mipmaps, wrap, height;
    } textures[] = {
        {m_webMap.handle(), &web->map(), 1, 1, 1, 9},
        {m_thetaCDF.handle(), &web->thetaCDF(), 0, 0, 0, 1},
        {m_phiCDF.handle(), &web->phiCDF(), 1, 1, 1, 9},
    };
    for (const auto& t : textures) {
        const recorder::TextureState state = recorder::texture(t.handle);
        ASSERT_EQ(state.creations.size(), 1u);
        ASSERT_TRUE(state.contents.has_value());
        expectDescriptor(state.contents->descriptor, t.dimension, t.mipmaps, t.wrap, 9, t.height);
        EXPECT_EQ(state.contents->texelFloats(), *t.texels);
    }

    const std::vector<recorder::UniformCall> calls = recorder::uniformCalls(shader());
    // Uniforms are compared in the order they were sent, so the indices into calls below depend on
    // this list.
    const std::vector<std::string> order = {"thetaCDF", "thetaI", "phiCDF", "phiI", "MxN", "webMap",
                                            "web_vertical_span", "web_horizon_span", "web_photo_type",
                                            "web_symmetry_type"};
    ASSERT_EQ(calls.size(), order.size());
    for (std::size_t k = 0; k < calls.size(); ++k) {
        EXPECT_EQ(calls[k].name, order[k]);
        EXPECT_EQ(calls[k].status, recorder::StatusOk) << calls[k].name;
    }
    constexpr float kPi = 3.1415927f;
    EXPECT_EQ(calls[0].texture, m_thetaCDF.handle());
    // With n = 9 samples this holds n - 1, 1 / n and pi / n; phiI does the same with the full
    // circle of 2 pi.
    EXPECT_EQ(calls[1].asVec3f(), (lum::Vec3f{8.0f, 1.0f / 9.0f, kPi / 9.0f}));
    EXPECT_EQ(calls[2].texture, m_phiCDF.handle());
    EXPECT_EQ(calls[3].asVec3f(), (lum::Vec3f{8.0f, 1.0f / 9.0f, 6.2831855f / 9.0f}));
    EXPECT_EQ(calls[4].asFloat(), 81.0f);
    EXPECT_EQ(calls[5].texture, m_webMap.handle());
    // The shader gets its angle limits in radians, whereas verticalSpan and horizontalSpan,
    // checked at the end, answer in degrees.
    EXPECT_EQ(calls[6].asVec2f(), (lum::Vec2f{0.0f, 90.0f * kPi / 180.0f}));
    EXPECT_EQ(calls[7].asVec2f(), (lum::Vec2f{0.0f, 270.0f * kPi / 180.0f}));
    EXPECT_EQ(calls[8].asInt(), 1);
    EXPECT_EQ(calls[9].asInt(), 0);

    // The textures are filled before the uniforms name them, the map first.
    std::vector<lum::THandle> created;
    // Notes how many textures had been created when the uniforms began; 3 means that the shader is
    // not pointed at a texture still waiting for its data.
    std::size_t firstUniform = 0;
    const std::vector<recorder::CallEntry> log = recorder::callLog();
    for (std::size_t k = 0; k < log.size(); ++k) {
        if (log[k].op == "create") created.push_back(log[k].handle);
        if (log[k].op.rfind("setUniform", 0) == 0 && firstUniform == 0) firstUniform = created.size();
    }
    EXPECT_EQ(created, (std::vector<lum::THandle>{m_webMap.handle(), m_thetaCDF.handle(), m_phiCDF.handle()}));
    EXPECT_EQ(firstUniform, 3u);

    EXPECT_EQ(web->verticalSpan(), 90.0);
    EXPECT_EQ(web->horizontalSpan(), 270.0);
}

// A refused edit on the shader loses the uniforms but not the textures. A refused edit on the
// middle texture loses that one alone: the texture after it is still filled and the ten uniforms
// are still sent.
TEST_F(PhotometricWebUpload, RefusedEditsSkipOnlyWhatTheyGuard)
{
    const UnicodeString file = writeFile("web.ies", kWeb);
    recorder::failBeginEdit(shader());
    build(file);
    EXPECT_TRUE(recorder::uniformCalls(shader()).empty());
    for (lum::THandle texture : {m_webMap.handle(), m_thetaCDF.handle(), m_phiCDF.handle()})
        EXPECT_EQ(recorder::texture(texture).creations.size(), 1u);

    recorder::reset();
    recorder::failBeginEdit(m_thetaCDF.handle());
    build(file);
    EXPECT_EQ(recorder::texture(m_webMap.handle()).creations.size(), 1u);
    EXPECT_TRUE(recorder::texture(m_thetaCDF.handle()).creations.empty());
    EXPECT_EQ(recorder::texture(m_phiCDF.handle()).creations.size(), 1u);
    EXPECT_EQ(recorder::uniformCalls(shader()).size(), 10u);
}

TEST_F(PhotometricWebUpload, EmptyTextureReferenceSendsTheInvalidHandle)
{
    // Clearing the reference before the build leaves the web without a map texture. The uniform is
    // still written, with the invalid handle, so the shader does not keep an older texture.
    m_webMap.clear();
    build(writeFile("web.ies", kWeb));
    const std::optional<recorder::UniformCall> webMap = recorder::lastUniform(shader(), "webMap");
    ASSERT_TRUE(webMap.has_value());
    EXPECT_EQ(webMap->texture, lum::invalidHandle(lum::ClassTexture));
    EXPECT_EQ(recorder::texture(m_phiCDF.handle()).creations.size(), 1u);
}

TEST_F(PhotometricWebUpload, FileWithoutAWebTouchesNeitherTexturesNorUniforms)
{
    const std::string missing = (std::filesystem::path(::testing::TempDir()) / "ulsi_ies_no_such_file.ies").string();
    // An empty name means that no web is wanted and is no fault. A missing file is the one case
    // here that prints. Cutting 12 bytes from kWeb leaves just the "4" of the last row's 400, so
    // 10 of 12 candela values remain and the data is incomplete.
    const struct {
        UnicodeString file;
        IESFault fault;
        const char* out;
    } cases[] = {
        {UnicodeString(), IESFault::None, ""},
        {UnicodeString(std::wstring(missing.begin(), missing.end()).c_str()), IESFault::CannotOpen,
         "ERROR: Error reading IES file\n"},
        {writeFile("cut.ies", kWeb.substr(0, kWeb.size() - 12)), IESFault::NoData, ""},
        {writeFile("empty.ies", ""), IESFault::NoData, ""},
        {writeFile("bad.ies", webText(1, {0, 90}, {90, 0}, [](int, int) { return 1.0; })), IESFault::BadAngles, ""},
    };
    for (const auto& c : cases) {
        recorder::reset();
        testing::internal::CaptureStdout();
        const auto web = build(c.file);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
        EXPECT_EQ(web->fault(), c.fault);
        EXPECT_EQ(web->faultMessage().empty(), c.fault == IESFault::None);
        EXPECT_TRUE(recorder::uniformCalls(shader()).empty());
        for (lum::THandle texture : {m_webMap.handle(), m_thetaCDF.handle(), m_phiCDF.handle()})
            EXPECT_TRUE(recorder::texture(texture).creations.empty());
        // Without a web there is no peak to scale by, so the value comes back unchanged.
        EXPECT_EQ(web->lumenScale(250.0), 250.0);
        EXPECT_EQ(web->verticalSpan(), 0.0);
    }
    testing::internal::CaptureStdout();
    const auto web = build(UnicodeString(std::wstring(missing.begin(), missing.end()).c_str()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(web->faultMessage(), "Cannot open the IES file \"" + missing + "\"");
    // Read as an empty file: the record holds the lamp-line reader's values.
    ASSERT_NE(web->record(), nullptr);
    EXPECT_EQ(web->numLamps(), 0);
    EXPECT_FALSE(web->hasAngles());
}

TEST_F(PhotometricWebUpload, FileThatCannotBeReadWholeFailsTheLoad)
{
    testing::internal::CaptureStdout();
    // A directory can be opened but not read, which is a different fault from a missing file. It
    // also leaves no record, while a missing file is parsed as an empty one.
    const auto directory = build(UnicodeString(L"/"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Error reading IES file\n");
    EXPECT_EQ(directory->fault(), IESFault::ReadError);
    EXPECT_EQ(directory->record(), nullptr);

    const UnicodeString file = writeFile("web.ies", kWeb);
    PhotometricWeb web;
    // The argument is the largest size accepted, in bytes. One byte less than the file refuses it
    // whole, and exactly its size lets all 12 candela values through.
    web.setReader(std::make_unique<STLTextReader>(kWeb.size() - 1));
    testing::internal::CaptureStdout();
    web.load(file);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Error reading IES file\n");
    EXPECT_EQ(web.fault(), IESFault::TooLarge);
    EXPECT_EQ(web.record(), nullptr);

    PhotometricWeb exact;
    exact.setReader(std::make_unique<STLTextReader>(kWeb.size()));
    exact.load(file);
    EXPECT_EQ(exact.fault(), IESFault::None);
    ASSERT_NE(exact.record(), nullptr);
    EXPECT_EQ(exact.record()->candelas.size(), 12u);
}

TEST_F(PhotometricWebUpload, LumenScaleTurnsFluxIntoThePeakOfTheMap)
{
    // The lamp line starts with the lamp count and the lumens per lamp. Two lamps of 1000 give 100
    // * 400 / 2000 = 20. A count or lumen value of zero or below cannot be divided by sensibly, so
    // the input passes through unchanged.
    const struct {
        const char* lampLine;
        double scaled;
    } cases[] = {
        // value x maxCandela (400) / (lamps x lumens per lamp)
        {"2 1000 1 3 4 1 2 0 0 0", 100.0 * 400.0 / 2000.0},
        {"1 -1 1 3 4 1 2 0 0 0", 100.0},
        {"0 1000 1 3 4 1 2 0 0 0", 100.0},
        {"1 0 1 3 4 1 2 0 0 0", 100.0},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("TILT=NONE\n") + c.lampLine +
                                 "\n1 1 50\n0 45 90\n0 90 180 270\n100 80 10\n200 150 20\n300 220 30\n400 290 40\n";
        const auto web = build(writeFile("scale.ies", text));
        ASSERT_EQ(web->fault(), IESFault::None) << c.lampLine;
        EXPECT_DOUBLE_EQ(web->lumenScale(100.0), c.scaled) << c.lampLine;
        EXPECT_EQ(web->maxCandela(), 400.0f);
    }
    PhotometricWeb nothing;
    EXPECT_EQ(nothing.lumenScale(100.0), 100.0);
}

TEST_F(PhotometricWebUpload, WebWithoutShaderOrTexturesAsksNothingOfTheRenderer)
{
    const auto web = loadText(kWeb);
    // Having no renderer target is not a failure: rebuild still answers true, and the empty log
    // shows that not even a validity question was asked.
    ASSERT_TRUE(web->rebuild(kNoShader));
    EXPECT_TRUE(recorder::callLog().empty());
}

TEST_F(PhotometricWebUpload, RebuildWritesAnotherShader)
{
    // The path for a web that was loaded on its own: textures are given first and rebuild then
    // fills them and writes the same ten uniforms as the constructor does.
    const auto web = loadText(kWeb);
    web->setTextureHandles(m_webMap.handle(), m_thetaCDF.handle(), m_phiCDF.handle());
    ASSERT_TRUE(web->rebuild(shader()));
    EXPECT_EQ(recorder::uniformCalls(shader()).size(), 10u);
    EXPECT_EQ(recorder::texture(m_webMap.handle()).contents->texelFloats(), web->map());
}

} // namespace
