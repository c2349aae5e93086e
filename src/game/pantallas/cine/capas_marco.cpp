// The kinds that act on the whole frame or only sound: the shake `temblor`, the double lightning
// flash `relampago` with its thunder, the white flash `destello` and the heartbeat `latido`.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/math/mathf.h"
#include "pantallas/cine/capas.h"
#include "pantallas/cine/plano.h"
#include "sonido/snd.h"

using eng::Json;

namespace cine {

namespace {

constexpr double RELAMPAGO_1 = 0.1;                  // first flash: [0, 0.1)
constexpr double RELAMPAGO_2_DE = 0.16;              // second flash: [0.16, 0.24)
constexpr double RELAMPAGO_2_A = 0.24;
constexpr double TRUENO_TRAS = 0.25;                 // the thunder follows the flash by this
constexpr double LATIDO_CADA_MIN = 0.1;

// A shake of `px` pixels from `t` for `dur` seconds.
class Temblor : public Capa {
public:
    Temblor(const Json& d, int i)
        : Capa(i), t_(num(d, "t", 0.0)), dur_(num(d, "dur", 0.3)), px_(num(d, "px", 1.0)) {}
    void temblar(const Vista& v, Cuadro& c) override {
        const double d = v.t - t_;
        if (d < 0.0 || d >= dur_ || !c.azar) return;
        const double x = std::round(c.azar->randf_range(-px_, px_));
        const double y = std::round(c.azar->randf_range(-px_, px_));
        c.sacude = {static_cast<float>(x), static_cast<float>(y)};
    }

private:
    double t_, dur_, px_;
};

class Relampago : public Capa {
public:
    Relampago(const Json& d, int i) : Capa(i), t_(num(d, "t", 0.0)), vol_(num(d, "vol", 1.0)) {}
    void marcar(const Vista& v, Cuadro& c) override {
        const double d = v.t - t_;
        if ((d >= 0.0 && d < RELAMPAGO_1) || (d >= RELAMPAGO_2_DE && d < RELAMPAGO_2_A)) c.flash = 1.0;
    }
    void sonar(double b, bool callado) override {
        if (tronado_ || !eng::time_reached(b, t_ + TRUENO_TRAS)) return;
        tronado_ = true;
        if (!callado) Snd().sfx("thunder", 1.0, vol_);
    }

private:
    double t_, vol_;
    bool tronado_ = false;  // once per shot
};

class Destello : public Capa {
public:
    Destello(const Json& d, int i)
        : Capa(i), t_(num(d, "t", 0.0)), dur_(num(d, "dur", 0.1)), alfa_(num(d, "alfa", 0.9)) {}
    void marcar(const Vista& v, Cuadro& c) override {
        const double d = v.t - t_;
        if (d < 0.0 || d >= dur_) return;
        c.blanco = std::max(c.blanco, alfa_ * (1.0 - d / dur_));
    }

private:
    double t_, dur_, alfa_;
};

// Two beats per period: beat 0 at every multiple of `cada`, beat 1 `doble` seconds after it.
class Latido : public Capa {
public:
    Latido(const Json& d, int i)
        : Capa(i),
          sfx_(texto(d, "sfx", "land")),
          tono_(num(d, "tono", 1.0)),
          vol_(num(d, "vol", 1.0)),
          cada_(std::max(LATIDO_CADA_MIN, num(d, "cada", 1.0))),
          doble_(num(d, "doble", 0.18)) {}
    void sonar(double b, bool callado) override {
        for (int j = 0; j < 2; ++j) {
            const double o = doble_ * j;
            if (!eng::time_reached(b, o)) continue;
            const auto c = static_cast<long long>(std::floor((b - o) / cada_ + eng::TIME_EPS));
            if (contado_[j] && c <= *contado_[j]) continue;
            contado_[j] = c;  // one sound per beat a step, however many periods it passes
            if (!callado) Snd().sfx(sfx_, tono_, vol_);
        }
    }

private:
    std::string sfx_;
    double tono_, vol_, cada_, doble_;
    std::optional<long long> contado_[2];  // the last period counted for each beat
};

}  // namespace

std::unique_ptr<Capa> crear_capa_marco(const std::string& tipo, const Json& d, int i) {
    if (tipo == "temblor") return std::make_unique<Temblor>(d, i);
    if (tipo == "relampago") return std::make_unique<Relampago>(d, i);
    if (tipo == "destello") return std::make_unique<Destello>(d, i);
    if (tipo == "latido") return std::make_unique<Latido>(d, i);
    return nullptr;
}

}  // namespace cine
