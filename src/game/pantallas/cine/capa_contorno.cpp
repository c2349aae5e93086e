// The country's outline `contorno`, from the travel map's geography: the mainland and its
// islands fitted to a height of the view around the anchor, filled faintly in a lighter land
// colour and drawn as a line, with a slow glow under the line when asked.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/mathf.h"
#include "pantallas/cine/capas.h"
#include "pantallas/cine/plano.h"
#include "pantallas/mapa_pais.h"
#include "ui/ui.h"

using eng::Color;
using eng::Json;
using eng::Rect2;
using eng::Vec2;

namespace cine {

namespace {

constexpr double VISIBLE_MIN = 0.003;
constexpr double BRILLO_HZ = 0.6;

// Refits and rebuilds the outline on every draw, because an anchor in image space moves with the
// camera. pts_ and tri_ carry nothing between draws; as members they let their storage be reused
// from one shape and frame to the next.
class Contorno : public Capa {
public:
    Contorno(const Json& d, int i)
        : Capa(i),
          alfa_(num(d, "alfa", 0.5)),
          alto_f_(num(d, "alto_f", 0.45)),
          color_(color(d, "color", Ui::ORO)),
          relleno_a_(num(d, "relleno_a", 0.55)),
          grosor_(num(d, "grosor", 1.0)),
          brillo_(bandera(d, "brillo")),
          ancla_(Ancla::leer(d)),
          rampa_(Rampa::leer(d)) {}

    void propia(eng::Canvas& c, const Vista& v) override {
        const mapa_viaje::Geo& g = mapa_viaje::geo();
        const double a = rampa_.fuerza(alfa_, v.t);
        // The box's height is a divisor below, so an empty box has to leave here.
        if (g.caja.size.x <= 0 || g.caja.size.y <= 0 || a <= VISIBLE_MIN) return;
        const double alto = v.vh * alto_f_;
        // Keeps the box's proportions: in a view 360 high, an alto_f_ of 0.45 gives 162, and a box
        // twice as wide as high gets a width of 324.
        const double ancho = alto * g.caja.size.x / g.caja.size.y;
        const Vec2 centro = ancla_.en(v);
        const mapa_viaje::Encaje enc =
            mapa_viaje::encajar({f(centro.x - ancho / 2), f(centro.y - alto / 2), f(ancho), f(alto)}, g.caja);
        const double b = 0.8 + 0.2 * std::sin(eng::TAU * BRILLO_HZ * v.t);
        auto uno = [&](const std::vector<Vec2>& puntos, const std::vector<int>& tri) {
            if (puntos.size() < 3) return;
            pts_.clear();
            // Points are rounded to whole pixels, then moved to pixel centres. The order of puntos
            // is kept, because the triangle indices point into this list.
            for (Vec2 p : puntos) pts_.push_back(mapa_viaje::redondear(mapa_viaje::a_pantalla(enc, p)) + Vec2{0.5f, 0.5f});
            if (!tri.empty()) {
                const Color relleno = mapa_viaje::TIERRA_LUZ.with_alpha(f(a * relleno_a_));
                tri_.clear();
                for (int k : tri) tri_.push_back({pts_[static_cast<size_t>(k)], relleno, {}});
                c.triangles(tri_);
            }
            // Repeats the first point to close the line; the fill above needs only the original
            // points.
            pts_.push_back(pts_.front());
            if (brillo_) {
                // The widest and faintest stroke goes first, so that the narrower ones lie on top:
                // 7, 3 and 1 pixels for a grosor_ of 1.
                c.polyline(pts_, Ui::ORO.with_alpha(f(0.18 * a * b)), f(grosor_ + 6));
                c.polyline(pts_, Ui::ORO.with_alpha(f(0.35 * a * b)), f(grosor_ + 2));
            }
            c.polyline(pts_, color_.with_alpha(f(a)), f(grosor_));
        };
        uno(g.contorno, g.tri_contorno);
        // tri_islas is read by the same index, so it needs an entry, even an empty one, for each
        // island.
        for (size_t k = 0; k < g.islas.size(); ++k) uno(g.islas[k], g.tri_islas[k]);
    }

private:
    double alfa_, alto_f_;
    Color color_;
    double relleno_a_, grosor_;
    bool brillo_;
    Ancla ancla_;
    Rampa rampa_;
    std::vector<Vec2> pts_;
    std::vector<eng::Vertex> tri_;
};

}  // namespace

std::unique_ptr<Capa> crear_capa_contorno(const std::string& tipo, const Json& d, int i) {
    if (tipo == "contorno") return std::make_unique<Contorno>(d, i);
    return nullptr;
}

}  // namespace cine
