// A boss's silhouette `silueta`: one frame of its sprite strip drawn flat on the silhouettes
// canvas (a rim of light, then the figure in one dark colour), fading and sliding in, breathing,
// with the boss's glowing eyes from the eye table.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/mathf.h"
#include "nucleo/g.h"
#include "pantallas/cine/capas.h"
#include "pantallas/cine/plano.h"
#include "pantallas/cine/tablas.h"
#include "ui/ui.h"

using eng::Color;
using eng::Json;
using eng::Rect2;
using eng::Vec2;

namespace cine {

namespace {

// At or below this opacity figura() reports no figure, so the rim, the fill and the eyes are all
// skipped together.
constexpr double VISIBLE_MIN = 0.003;
constexpr double OJOS_SUBEN = 0.3;       // the eyes light over this after t_ojos
constexpr double RESPIRA_HZ = 0.4;
constexpr double NUCLEO_FUERZA = 0.6;    // a core glow shines at this share of the eyes
// Pixel shifts of the rim copies drawn behind the fill: the four diagonals give an edge all round,
// and the last one thickens the top.
const Vec2 FILO_TODO[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, -2}};

// The constructor reads the shot's JSON once; after that, marcar() and silueta() each ask figura()
// for the same time's box, so the eyes stay fixed to the drawn body.
class Silueta : public Capa {
public:
    Silueta(const Json& d, int i)
        : Capa(i),
          tira_(texto(d, "tira")),
          cuadro_(entero(d, "cuadro", 0)),
          alto_(num(d, "alto", 150)),
          t0_(num(d, "t0", 0.0)),
          dur_(num(d, "dur", 0.6)),
          alfa_(num(d, "alfa", 0.9)),
          con_apaga_(eng::jsonu::at(d, "apaga").is_number()),
          apaga_(num(d, "apaga", 0.0)),
          apaga_dur_(num(d, "apaga_dur", 0.6)),
          respira_(num(d, "respira", 0.015)),
          desliza_(num(d, "desliza", 0.0)),
          flota_(bandera(d, "flota")),
          con_filo_(eng::jsonu::at(d, "filo").is_array()),
          filo_(color(d, "filo", eng::WHITE)),
          filo_a_(num(d, "filo_a", 0.8)),
          filo_todo_(bandera(d, "filo_todo")),
          relleno_(color(d, "relleno", Ui::NEGRO)),
          ojos_(bandera(d, "ojos", true)),
          t_ojos_(num(d, "t_ojos", t0_)),
          hz_(num(d, "hz", 1.1)),
          con_ojos_color_(eng::jsonu::at(d, "ojos_color").is_array()),
          ojos_color_(color(d, "ojos_color", eng::WHITE)),
          con_ojos_tam_(eng::jsonu::at(d, "ojos_tam").is_number()),
          ojos_tam_(num(d, "ojos_tam", 0.0)),
          ancla_(Ancla::leer(d)) {
        const Json& vis = eng::jsonu::at(d, "visible");
        con_visible_ = vis.is_array();
        // The array's presence is what counts: an empty `visible` leaves no window to match, so
        // the figure stays hidden for the whole shot.
        if (con_visible_)
            for (const Json& w : vis)
                if (es_punto(w)) visible_.push_back(punto(w, {}));
        if (!tira_.empty()) {
            const Tira& t = G.tira(tira_);
            tex_ = t.tex;
            fw_ = t.fw;
            fh_ = t.fh;
            n_ = t.n;
            if (!tex_) avisar_una_vez("tira:" + tira_, "cine: no hay tira '" + tira_ + "' para la silueta");
        }
        // Null when the table has no row for this strip; marcar() then adds no eyes, while the
        // body is still drawn.
        fila_ = ojos_de(tira_);
    }

    void marcar(const Vista& v, Cuadro& c) override {
        Figura g;
        if (!ojos_ || !fila_ || !figura(v, g)) return;
        // Two factors multiply: the eyes' own rise and the body's share of its full opacity. With
        // alfa 0.9, a body at 0.45 and 0.15 s past t_ojos, this is 0.5 * 0.5 = 0.25.
        const double eo = std::clamp((v.t - t_ojos_) / OJOS_SUBEN, 0.0, 1.0) *
                          std::clamp(g.alfa / std::max(0.05, alfa_), 0.0, 1.0);
        if (eo <= 0) return;
        const double latido = pulso(v.t - t_ojos_, hz_);
        const Color col = con_ojos_color_ ? ojos_color_ : fila_->c;
        const double tam = con_ojos_tam_ ? ojos_tam_ : std::max(1.0, std::round(1.5 * g.es));
        // Maps a point in frame texels to the screen. The breathing factor applies to y only, as
        // it does to the box, so the eyes rise and fall with the head.
        auto en = [&](Vec2 q) { return Vec2{f(g.caja.pos.x + q.x * g.es), f(g.caja.pos.y + q.y * g.es * g.sy)}; };
        for (int k = 0; k < fila_->n; ++k)
            c.ojos.push_back({en(fila_->p[static_cast<size_t>(k)]), col, fila_->r * std::max(1.0, g.es), eo * latido, tam});
        if (fila_->con_nucleo)
            c.ojos.push_back({en(fila_->nucleo), col, fila_->nucleo_r * g.es, NUCLEO_FUERZA * eo * latido, 0.0});
    }

    void silueta(eng::Canvas& c, const Vista& v) override {
        Figura g;
        if (!figura(v, g)) return;
        // An index out of range shows the nearest frame: 9 in a strip of 4 draws frame 3.
        const int cuadro = std::clamp(cuadro_, 0, n_ - 1);
        const Rect2 fuente{f(cuadro * fw_), 0, f(fw_), f(fh_)};
        const Color filo = con_filo_ ? filo_ : (v.ambiente * 0.5f).with_alpha(1.0f);
        const Color borde = filo.with_alpha(f(g.alfa * filo_a_));
        if (filo_todo_) {
            for (Vec2 d : FILO_TODO) c.texture_region(tex_, {g.caja.pos + d, g.caja.size}, fuente, borde);
        } else {
            // The fill drawn next covers this copy except along its upper and left edges, so the
            // light seems to come from that side.
            c.texture_region(tex_, {g.caja.pos + Vec2{-1, -1}, g.caja.size}, fuente, borde);
        }
        c.texture_region(tex_, g.caja, fuente, relleno_.with_alpha(f(g.alfa)));
    }

private:
    // The figure at this frame: where it stands, its scale and breathing, and its opacity.
    struct Figura {
        Rect2 caja;
        double es = 1.0, sy = 1.0, alfa = 0.0;
    };
    // Returns false, leaving g unfilled, when there is no texture or nothing to see; callers must
    // stop there.
    bool figura(const Vista& v, Figura& g) const {
        if (!tex_ || fh_ <= 0) return false;
        const double e = std::clamp((v.t - t0_) / std::max(0.01, dur_), 0.0, 1.0);
        double alfa = alfa_ * e;
        // Fading out multiplies the fade-in, so a figure that starts to leave before it has fully
        // arrived does not jump in opacity.
        if (con_apaga_) alfa *= 1.0 - std::clamp((v.t - apaga_) / std::max(0.01, apaga_dur_), 0.0, 1.0);
        // Windows are half open: with [1, 2) and [2, 3), t = 2 belongs only to the second, and the
        // figure does not blink between them.
        if (con_visible_ &&
            std::none_of(visible_.begin(), visible_.end(), [&](Vec2 w) { return w.x <= v.t && v.t < w.y; }))
            alfa = 0.0;
        if (alfa <= VISIBLE_MIN) return false;
        g.alfa = alfa;
        g.es = alto_ / fh_;
        g.sy = 1.0 + respira_ * std::sin(eng::TAU * RESPIRA_HZ * v.t);
        const double w = fw_ * g.es, h = fh_ * g.es * g.sy;
        const Vec2 a = ancla_.en(v);
        // The sideways offset shrinks with the square of what remains, so the slide slows as it
        // ends: desliza 40 leaves 10 halfway through and 0 at the end.
        const double x = a.x - w / 2 + desliza_ * (1 - e) * (1 - e);
        // Standing figures keep their feet on the anchor and breathe upwards; floating ones are
        // centred on it and stretch both ways.
        const double y = flota_ ? a.y - h / 2 : a.y - h;
        g.caja = {f(x), f(y), f(w), f(h)};
        return true;
    }

    std::string tira_;
    int cuadro_;
    // Members initialise in declaration order, so t0_ must stay above t_ojos_, which takes it as
    // its default.
    double alto_, t0_, dur_, alfa_;
    bool con_apaga_;
    double apaga_, apaga_dur_, respira_, desliza_;
    bool flota_, con_filo_;
    Color filo_;
    double filo_a_;
    bool filo_todo_;
    Color relleno_;
    bool ojos_;
    double t_ojos_, hz_;
    bool con_ojos_color_;
    Color ojos_color_;
    bool con_ojos_tam_;
    double ojos_tam_;
    Ancla ancla_;
    bool con_visible_ = false;
    std::vector<Vec2> visible_;  // [from, to) windows
    eng::TexturePtr tex_;
    int fw_ = 32, fh_ = 32, n_ = 1;
    const FilaOjos* fila_ = nullptr;
};

}  // namespace

std::unique_ptr<Capa> crear_capa_silueta(const std::string& tipo, const Json& d, int i) {
    if (tipo == "silueta") return std::make_unique<Silueta>(d, i);
    return nullptr;
}

}  // namespace cine
