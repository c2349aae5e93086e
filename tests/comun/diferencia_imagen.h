// How far apart two pictures of one size are, pixel by pixel: shared by the golden checks of
// the test binaries and by the end-to-end picture comparer.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "engine/render/image.h"

namespace golden {

struct Diferencia {
    long malos = 0;  // pixels with some channel off by more than the tolerance
    int peor = 0;    // the largest channel difference seen
};

// Both pictures must have one size.
inline Diferencia diferencia(const eng::Image& a, const eng::Image& b, int tolerancia) {
    Diferencia d;
    const uint8_t* pa = a.data();
    const uint8_t* pb = b.data();
    const long n = static_cast<long>(a.width()) * a.height();
    for (long i = 0; i < n; ++i) {
        int m = 0;
        for (int k = 0; k < 4; ++k) m = std::max(m, std::abs(pa[4 * i + k] - pb[4 * i + k]));
        d.peor = std::max(d.peor, m);
        if (m > tolerancia) ++d.malos;
    }
    return d;
}

}  // namespace golden
