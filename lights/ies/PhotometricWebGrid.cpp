#include "lights/ies/PhotometricWebGrid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Ulvo::LumoraShaderInterface {

namespace {

constexpr double kEps = 1e-6;

bool finiteAscending(const std::vector<float>& angles)
{
    for (std::size_t k = 0; k < angles.size(); ++k) {
        if (!std::isfinite(angles[k])) return false;
        if (k > 0 && !(angles[k - 1] < angles[k])) return false;
    }
    return true;
}

// 2 trunc(range (count - 1) / span) + 1 samples over the range, 2 for a single angle; 0 beyond the bound.
// Angles whose steps are wider than the range would give a single sample, and a grid needs two.
long long gridSide(int count, double first, double last, double range)
{
    if (count <= 1) return 2;
    const double quotient = range * (count - 1) / (last - first);
    if (!(quotient < WebGrid::kMaxSide / 2.0)) return 0;
    return std::max(2LL, 2 * static_cast<long long>(std::trunc(quotient)) + 1);
}

// The Catmull-Rom spline p(t) = p1 + t (p2 - p0) / 2 + t^2 (p0 - 2.5 p1 + 2 p2 - 0.5 p3)
// + t^3 (1.5 (p1 - p2) + 0.5 (p3 - p0)) as weights of p0 to p3, so that one position serves every sample
// that shares it. At t = 0 and t = 1 the weights are exactly those of p1 and p2.
struct SplineWeights {
    double w[4] = {0.0, 1.0, 0.0, 0.0};

    void set(double t)
    {
        w[0] = t * (-0.5 + t * (1.0 - 0.5 * t));
        w[1] = 1.0 + t * t * (-2.5 + 1.5 * t);
        w[2] = t * (0.5 + t * (2.0 - 1.5 * t));
        w[3] = t * t * (-0.5 + 0.5 * t);
    }
    double apply(double p0, double p1, double p2, double p3) const
    {
        return w[0] * p0 + w[1] * p1 + w[2] * p2 + w[3] * p3;
    }
};

// Where a vertical angle falls among the file's: the four columns of its spline and the weights of the
// fraction between the middle two.
struct VerticalPosition {
    bool inside = false;
    int columns[4] = {};
    SplineWeights weights;
};

VerticalPosition verticalPosition(const std::vector<float>& angles, double theta)
{
    VerticalPosition position;
    const int count = static_cast<int>(angles.size());
    if (theta > angles.back() + kEps || angles.front() > theta + kEps) return position;
    const auto above = std::upper_bound(angles.begin(), angles.end(), theta + kEps,
                                        [](double value, float angle) { return value < angle; });
    const int index = static_cast<int>(above - angles.begin()) - 1;
    if (index < count - 1) {
        const double step = static_cast<double>(angles[index + 1]) - angles[index];
        if (step > 0.0) position.weights.set((theta - angles[index]) / step);
    }
    for (int k = 0; k < 4; ++k)
        position.columns[k] = std::clamp(index - 1 + k, 0, count - 1);
    position.inside = true;
    return position;
}

enum class RowMode { Periodic, Mirrored };

int mapRow(int row, int count, RowMode mode)
{
    if (mode == RowMode::Periodic) {
        const int wrapped = row % count;
        return wrapped < 0 ? wrapped + count : wrapped;
    }
    if (row < 0) row = -row;
    if (row > count - 1) row = 2 * (count - 1) - row;
    // With fewer than three rows a reflection can leave the table; the nearest row stands in.
    return std::clamp(row, 0, count - 1);
}

struct HorizontalPosition {
    int rows[4] = {};
    SplineWeights weights;
};

// Beyond the last angle the last step extrapolates, so the fraction may exceed 1; periodic rows then
// interpolate across the seam to the first row.
HorizontalPosition horizontalPosition(const std::vector<float>& angles, double phi, RowMode mode)
{
    HorizontalPosition position;
    const int count = static_cast<int>(angles.size());
    const auto notBelow = std::lower_bound(angles.begin(), angles.end(), phi - kEps,
                                           [](float angle, double value) { return angle < value; });
    int index = static_cast<int>(notBelow - angles.begin()) - 1;
    if (index < 0) {
        index = 0;
    } else {
        double step = 0.0;
        if (index < count - 1)
            step = static_cast<double>(angles[index + 1]) - angles[index];
        else if (count >= 2)
            step = static_cast<double>(angles[count - 1]) - angles[count - 2];
        if (step > 0.0) position.weights.set((phi - angles[index]) / step);
    }
    for (int k = 0; k < 4; ++k)
        position.rows[k] = mapRow(index - 1 + k, count, mode);
    return position;
}

// Folds an angle of the full circle into the file's horizontal range by its symmetry; inside is false when
// no file angle stands for it.
struct Folded {
    bool inside;
    double phi;
    RowMode mode;
};

Folded foldTypeC(int symmetry, double phi, double hFirst, double hLast)
{
    switch (symmetry) {
    case 1:
        if (phi < hFirst - kEps) return {true, 2.0 * hFirst - phi, RowMode::Mirrored};
        if (phi > hLast + kEps) return {true, 2.0 * hLast - phi, RowMode::Mirrored};
        return {true, phi, RowMode::Mirrored};
    case 2: {
        double folded = phi;
        if (phi < hFirst - kEps)
            folded = 2.0 * hFirst - phi;
        else if (phi >= hFirst + 180.0 - kEps)
            folded = 2.0 * hFirst + 360.0 - phi;
        if (folded >= hFirst + 90.0 - kEps) folded = 2.0 * hFirst + 180.0 - folded;
        return {true, folded, RowMode::Mirrored};
    }
    default:
        return {true, phi, RowMode::Periodic};
    }
}

Folded foldTypesAB(int symmetry, double phi, double hFirst, double hLast)
{
    if (symmetry != 1) return {true, phi, RowMode::Periodic};
    const Folded outside = {false, phi, RowMode::Mirrored};
    if (phi > 180.000001 || phi < -180.0 - kEps) return outside;
    double folded = phi;
    if (hFirst < -kEps) {
        // The negative half: its angles must not reach into the positive one.
        if (hLast > kEps) return outside;
        if (phi > kEps) folded = -phi;
    } else if (phi < -kEps) {
        folded = -phi;
    }
    if (folded < hFirst - kEps || folded > hLast + kEps) return outside;
    return {true, folded, RowMode::Mirrored};
}

double sampleRow(const float* row, const VerticalPosition& v)
{
    return v.weights.apply(row[v.columns[0]], row[v.columns[1]], row[v.columns[2]], row[v.columns[3]]);
}

// The vertical splines of file rows at every vertical sample, for the few rows that neighbouring horizontal
// samples share: each is computed once per run of samples that use it rather than once per sample. A
// sample outside the vertical angles holds 0, so its horizontal spline gives 0 as well.
class RowSplines {
public:
    RowSplines(const float* candelas, int numVerticalAngles, const std::vector<VerticalPosition>& vertical)
        : m_candelas(candelas), m_numVerticalAngles(numVerticalAngles), m_vertical(vertical)
    {
        for (Slot& slot : m_slots)
            slot.values.resize(vertical.size());
    }

    // Starts the rows of the next horizontal sample; a row it asks for stays until the sample after it.
    void nextSample() { ++m_now; }

    const double* row(int fileRow)
    {
        Slot* oldest = &m_slots[0];
        for (Slot& slot : m_slots) {
            if (slot.row == fileRow) {
                slot.used = m_now;
                return slot.values.data();
            }
            if (slot.used < oldest->used) oldest = &slot;
        }
        // Four rows per sample and eight slots: the oldest is never one the current sample holds.
        const float* candelas = m_candelas + static_cast<std::size_t>(fileRow) * m_numVerticalAngles;
        for (std::size_t i = 0; i < m_vertical.size(); ++i)
            oldest->values[i] = m_vertical[i].inside ? sampleRow(candelas, m_vertical[i]) : 0.0;
        oldest->row = fileRow;
        oldest->used = m_now;
        return oldest->values.data();
    }

private:
    struct Slot {
        int row = -1;
        long long used = -1;
        std::vector<double> values;
    };

    const float* m_candelas;
    int m_numVerticalAngles;
    const std::vector<VerticalPosition>& m_vertical;
    Slot m_slots[8];
    long long m_now = 0;
};

} // namespace

WebGridCheck sizeWebGrid(const IESData& record, WebGrid& grid)
{
    const std::vector<float>& v = record.verticalAngles;
    const std::vector<float>& h = record.horizontalAngles;
    if (!finiteAscending(v) || !finiteAscending(h)) return WebGridCheck::BadAngles;
    for (float value : record.candelas)
        if (!std::isfinite(value)) return WebGridCheck::BadCandela;

    int horizontalCount = static_cast<int>(h.size());
    // A type C circle that closes at 360 repeats its first angle there.
    if (record.photometricType == 1 && h.back() >= 360.0 - kEps && h.back() <= 360.000001) --horizontalCount;
    const long long n = gridSide(static_cast<int>(v.size()), v.front(), v.back(), 180.0);
    const long long m = gridSide(horizontalCount, h.front(), h.back(), 360.0);
    if (n == 0 || m == 0 || n > WebGrid::kMaxSide || m > WebGrid::kMaxSide || n * m > WebGrid::kMaxTexels)
        return WebGridCheck::TooLarge;
    grid.vertical = static_cast<int>(n);
    grid.horizontal = static_cast<int>(m);
    return WebGridCheck::Sized;
}

void resampleWeb(const IESData& record, const WebGrid& grid, std::vector<float>& map)
{
    const int n = grid.vertical;
    const int m = grid.horizontal;
    map.assign(static_cast<std::size_t>(n) * m, 0.0f);
    const double maxCandela = record.maxCandela;
    if (!(maxCandela > 0.0)) return;

    const bool typeC = record.photometricType == 1;
    const double thetaOffset = typeC ? 0.0 : -90.0;
    const double phiOffset = typeC ? 0.0 : -180.0;
    const std::vector<float>& h = record.horizontalAngles;
    const double hFirst = h.front();
    const double hLast = h.back();
    const int nV = static_cast<int>(record.verticalAngles.size());
    const float* candelas = record.candelas.data();

    // A vertical position serves every horizontal sample and a horizontal one every vertical sample.
    std::vector<VerticalPosition> vertical(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        vertical[i] = verticalPosition(record.verticalAngles, i * 180.0 / (n - 1) + thetaOffset);

    if (typeC && record.symmetryType == 3) {
        // Rotational: the first row alone, the same for every horizontal angle.
        for (int i = 0; i < n; ++i) {
            if (!vertical[i].inside) continue;
            const float value = static_cast<float>(sampleRow(candelas, vertical[i]) / maxCandela);
            for (int j = 0; j < m; ++j)
                map[static_cast<std::size_t>(j) * n + i] = std::max(0.0f, value);
        }
        return;
    }

    RowSplines splines(candelas, nV, vertical);
    for (int j = 0; j < m; ++j) {
        const double phi = j * 360.0 / (m - 1) + phiOffset;
        const Folded folded = typeC ? foldTypeC(record.symmetryType, phi, hFirst, hLast)
                                    : foldTypesAB(record.symmetryType, phi, hFirst, hLast);
        if (!folded.inside) continue;
        const HorizontalPosition position = horizontalPosition(h, folded.phi, folded.mode);
        splines.nextSample();
        const double* rows[4];
        for (int k = 0; k < 4; ++k)
            rows[k] = splines.row(position.rows[k]);
        float* out = map.data() + static_cast<std::size_t>(j) * n;
        for (int i = 0; i < n; ++i) {
            const double value = position.weights.apply(rows[0][i], rows[1][i], rows[2][i], rows[3][i]);
            out[i] = std::max(0.0f, static_cast<float>(value / maxCandela));
        }
    }
}

void buildWebTables(const std::vector<float>& map, const WebGrid& grid, std::vector<float>& rowSums,
                    float& cdfTotal, std::vector<float>& thetaCDF, std::vector<float>& phiCDF)
{
    const int n = grid.vertical;
    const int m = grid.horizontal;
    // Sums run in double, so that the last entry of every table stays at or below 1.
    std::vector<double> sums(static_cast<std::size_t>(n), 0.0);
    for (int j = 0; j < m; ++j) {
        const float* row = map.data() + static_cast<std::size_t>(j) * n;
        for (int i = 0; i < n; ++i)
            sums[i] += row[i];
    }
    double total = 1e-5f;
    for (double sum : sums)
        total += sum;
    cdfTotal = static_cast<float>(total);

    rowSums.resize(static_cast<std::size_t>(n));
    thetaCDF.resize(static_cast<std::size_t>(n));
    double running = 0.0;
    for (int i = 0; i < n; ++i) {
        rowSums[i] = static_cast<float>(sums[i]);
        if (i == 0 || !(sums[i] < 1e-5)) running += sums[i] / total;
        thetaCDF[i] = static_cast<float>(running);
    }

    phiCDF.assign(map.size(), 0.0f);
    std::vector<double> cumulative(static_cast<std::size_t>(n), 0.0);
    std::vector<double> inverse(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i)
        inverse[i] = sums[i] < 1e-5 ? 0.0 : 1.0 / sums[i];
    for (int j = 0; j < m; ++j) {
        const float* row = map.data() + static_cast<std::size_t>(j) * n;
        float* out = phiCDF.data() + static_cast<std::size_t>(j) * n;
        for (int i = 0; i < n; ++i) {
            cumulative[i] += row[i] * inverse[i];
            out[i] = static_cast<float>(cumulative[i]);
        }
    }
}

} // namespace Ulvo::LumoraShaderInterface
