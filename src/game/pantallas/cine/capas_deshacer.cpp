// The pixel dissolve `deshacer`, in which the dark pixels of a region of the shot's picture are
// painted over, row by row from the top, in the colour just above the region; and the sign of
// text `letrero` near the top of the view.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/mathf.h"
#include "pantallas/cine/capas.h"
#include "pantallas/cine/plano.h"
#include "ui/ui.h"

using eng::Color;
using eng::Json;
using eng::Rect2;
using eng::Vec2;

namespace cine {

namespace {

constexpr double OSCURO = 0.28;  // a pixel this bright or less dissolves
constexpr int CELDA = 2;         // the region is read in cells of 2 x 2 image units
const Color BRILLO{0.9f, 0.93f, 1.0f};

class Deshacer : public Capa {
public:
    Deshacer(const Json& d, int i)
        : Capa(i),
          rect_(rect(d, "rect", {})),
          t0_(num(d, "t0", 0.2)),
          con_t1_(eng::jsonu::at(d, "t1").is_number()),
          t1_(num(d, "t1", 0.0)),
          con_brillo_(es_punto(eng::jsonu::at(d, "brillo"))),
          brillo_(punto(d, "brillo", {})) {}

    void frente(eng::Canvas& c, const Vista& v) override {
        if (!v.imagen || !v.imagen->image() || rect_.size.x <= 0 || rect_.size.y <= 0) return;
        leer(*v.imagen);
        const double t1 = con_t1_ ? t1_ : 0.85 * v.dur;
        const double k = std::clamp((v.t - t0_) / std::max(0.01, t1 - t0_), 0.0, 1.0);
        const Vec2 esquina = v.pantalla(rect_.pos);
        const float lado = f(CELDA * v.esc);
        for (const Celda& celda : celdas_) {
            if (k <= celda.umbral) continue;
            const Color col = relleno_[static_cast<size_t>(celda.cx)] * v.tinte;
            c.rect({esquina.x + celda.cx * lado, esquina.y + celda.cy * lado, lado, lado}, col.with_alpha(1.0f));
        }
        if (k >= 1.0 && con_brillo_) {
            const Vec2 p = v.pantalla(brillo_);
            c.rect({std::round(p.x), std::round(p.y), 1, 1}, BRILLO.with_alpha(f(0.6 + 0.4 * std::sin(11 * v.t))));
        }
    }

private:
    // A dark cell of the region and the progress past which it is painted over.
    struct Celda {
        int cx, cy;
        double umbral;
    };

    // The region's cells, read once per picture: which are dark, and each column's fill colour.
    void leer(const eng::Texture& tex) {
        if (leida_ == &tex) return;
        leida_ = &tex;
        celdas_.clear();
        relleno_.clear();
        const eng::Image& img = *tex.image();
        const double K = img.width() / ANCHO_IMAGEN;
        const int columnas = static_cast<int>(std::ceil(rect_.size.x / CELDA));
        const int filas = static_cast<int>(std::ceil(rect_.size.y / CELDA));
        auto columna = [&](double x) { return std::clamp(static_cast<int>(x * K), 0, img.width() - 1); };
        auto fila = [&](double y) { return std::clamp(static_cast<int>(y * K), 0, img.height() - 1); };
        const int arriba = fila(rect_.pos.y - 2);
        for (int cx = 0; cx < columnas; ++cx) {
            const int x = columna(rect_.pos.x + CELDA * cx + 1);
            relleno_.push_back(img.get_pixel(x, arriba));
            for (int cy = 0; cy < filas; ++cy) {
                const Color p = img.get_pixel(x, fila(rect_.pos.y + CELDA * cy + 1));
                if (p.luminance() > OSCURO) continue;
                celdas_.push_back({cx, cy, 0.9 * cy / filas + 0.1 * hash(cx + 97 * cy, i)});
            }
        }
    }

    Rect2 rect_;
    double t0_;
    bool con_t1_;
    double t1_;
    bool con_brillo_;
    Vec2 brillo_;
    const eng::Texture* leida_ = nullptr;  // the picture the cells were read from
    std::vector<Celda> celdas_;
    std::vector<Color> relleno_;  // by column
};

class Letrero : public Capa {
public:
    Letrero(const Json& d, int i)
        : Capa(i), texto_(texto(d, "texto")), t0_(num(d, "t0", 0.0)), dur_(num(d, "dur", 1.6)) {}
    void frente(eng::Canvas& c, const Vista& v) override {
        if (texto_.empty()) return;
        double a = std::clamp((v.t - t0_) / 0.3, 0.0, 1.0);
        if (dur_ > 0) a *= std::clamp((t0_ + dur_ - v.t) / 0.3, 0.0, 1.0);
        if (a <= 0) return;
        Ui::texto(c, {f(v.vw / 2), f(v.arriba + 30)}, texto_, Ui::ORO_CLARO.with_alpha(f(a)), Ui::CUERPO, Ui::CENTRO);
    }

private:
    std::string texto_;
    double t0_, dur_;
};

}  // namespace

std::unique_ptr<Capa> crear_capa_deshacer(const std::string& tipo, const Json& d, int i) {
    if (tipo == "deshacer") return std::make_unique<Deshacer>(d, i);
    if (tipo == "letrero") return std::make_unique<Letrero>(d, i);
    return nullptr;
}

}  // namespace cine
