#pragma once

#include <cmath>
#include <utility>

// Rounds every step, as the library's transform does, so the two can be compared bit for bit.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("fp-contract=off")
#endif

namespace ulsi_test {

// The wave transform in its plain order: the reversed-carry counter, then the stages with the column j
// outside the blocks and the twiddle advanced once per column. The library's transform reorders this work
// and must give the same bits. Counts that are not a power of two of at least two points leave the data.
inline void columnOrderTransform(float* data, int count)
{
#if defined(__clang__)
#pragma clang fp contract(off)
#endif
    const int n = count / 2;
    if (n < 2 || (n & (n - 1)) != 0) return;
    int j = 0;
    for (int i = 0; i < n - 1; ++i) {
        if (i < j) {
            std::swap(data[2 * i], data[2 * j]);
            std::swap(data[2 * i + 1], data[2 * j + 1]);
        }
        int m = n / 2;
        while (m <= j) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
    for (int h = 1; h < n; h *= 2) {
        const float theta = 6.2831855f / static_cast<float>(2 * h);
        const float sinTheta = static_cast<float>(std::sin(static_cast<double>(theta)));
        const float sinHalf = static_cast<float>(std::sin(static_cast<double>(theta * 0.5f)));
        const float twoSinSquaredHalf = 2.0f * sinHalf * sinHalf;
        float wr = 1.0f, wi = 0.0f;
        for (int column = 0; column < h; ++column) {
            for (int b = 0; b < n; b += 2 * h) {
                float* x = data + 2 * (b + column);
                float* y = data + 2 * (b + column + h);
                const float tr = wr * y[0] - wi * y[1];
                const float ti = wr * y[1] + wi * y[0];
                y[0] = x[0] - tr;
                y[1] = x[1] - ti;
                x[0] = x[0] + tr;
                x[1] = x[1] + ti;
            }
            const float oldRe = wr;
            wr = wr - (sinTheta * wi + twoSinSquaredHalf * wr);
            wi = wi + (sinTheta * oldRe - twoSinSquaredHalf * wi);
        }
    }
}

} // namespace ulsi_test

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif
