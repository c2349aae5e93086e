#include "actores/jefes/carreton_partes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double RADIO = 0.21;         // of the frame height
constexpr double RUEDA_X[2] = {0.342, 0.696};  // of the width
constexpr double RUEDA_Y = 0.783;      // of the height
constexpr double CORTE = 0.8;          // of the height
constexpr double HOLGURA = 0.6;        // px beyond the radius still taken with the wheel
constexpr int REPETICION = 8;          // rows of body repeated into a wheel's hole

}  // namespace

std::optional<PartesCarreton> partir_carreton(const eng::Image& lamina, eng::IRect region) {
    if (lamina.empty() || region.empty()) return std::nullopt;
    if (region.x < 0 || region.y < 0 || region.x + region.w > lamina.width() || region.y + region.h > lamina.height())
        return std::nullopt;
    const eng::Image cuadro = lamina.sub_image(region);
    const int w = cuadro.width(), h = cuadro.height();

    PartesCarreton p;
    p.radio = RADIO * h;
    p.corte = static_cast<int>(std::floor(CORTE * h));
    p.caida = h - p.corte;
    const double cy = RUEDA_Y * h;
    // The holes are filled from the rows just above the wheels' tops.
    const int parche = static_cast<int>(std::floor(cy - p.radio));
    const int lado = static_cast<int>(std::ceil(2 * p.radio)) + 2;
    const double alcance = p.radio + HOLGURA;
    p.caja = cuadro;

    for (int i = 0; i < 2; ++i) {
        const double cx = RUEDA_X[i] * w;
        const eng::IRect sq{static_cast<int>(cx) - lado / 2, static_cast<int>(cy) - lado / 2, lado, lado};
        p.lugar[i] = sq;
        eng::Image rueda(lado, lado);
        for (int y = std::max(sq.y, 0); y < std::min(sq.y + lado, h); ++y) {
            for (int x = std::max(sq.x, 0); x < std::min(sq.x + lado, w); ++x) {
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) > alcance) continue;
                rueda.set_pixel(x - sq.x, y - sq.y, cuadro.get_pixel(x, y));
                if (y >= p.corte) continue;
                // C++'s remainder truncates toward zero, which is the repeat this needs.
                const int fuente = std::max(0, parche - 1 - (y - parche) % REPETICION);
                p.caja.set_pixel(x, y, cuadro.get_pixel(x, fuente));
            }
        }
        p.ruedas[i] = std::move(rueda);
    }
    p.caja.fill_rect({0, p.corte, w, h - p.corte}, eng::TRANSPARENT);
    return p;
}
