// The boss's sequences: waits and moves that honour freezes and the cut, the strike window, the
// attack loop and the usual turn-based routine.
//
// Every sequence waits on `paso` and, after each wait, asks first whether the boss was cut, then
// whether the step was frozen; only unfrozen steps add their `_dt`.
#include <algorithm>
#include <cmath>
#include <functional>

#include "actores/jefe.h"
#include "engine/math/mathf.h"
#include "engine/util/log.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"

namespace {

constexpr double APARECER_MIN = 0.02;  // s, the shortest half of a teleport
constexpr double TIC_GESTO_MENOS = 0.002;

double suave(double k) { return k * k * (3.0 - 2.0 * k); }

// Elapsed over duration, held to 0..1; a duration of 0 or less is reached at once.
double avance(double t, double dur) {
    if (dur <= 0 || eng::time_reached(t, dur)) return 1.0;
    return std::clamp(t / dur, 0.0, 1.0);
}

}  // namespace

Sec Jefe::_cronometro(std::function<bool(double)> cada, const bool* tambien) {
    double t = 0;
    while (true) {
        co_await paso;
        if (_cortar() || (tambien && *tambien)) co_return false;
        if (congelado_()) continue;
        t += _dt;
        if (cada(t)) co_return true;
    }
}

Sec Jefe::_avisando(Sec espera, double dur, eng::Color c) {
    cuadro(3);
    _aviso_color = c;
    _aviso_t = dur;
    const bool seguir = co_await espera;
    _aviso_t = 0;
    co_return seguir;
}

Sec Jefe::esperar(double seg) {
    return _cronometro([seg](double t) { return eng::time_reached(t, seg); });
}

// The start is taken when the move begins to run, not when it is asked for.
Sec Jefe::ir_a(eng::Vec2 destino, double dur, bool con_suavidad) {
    const eng::Vec2 origen = position;
    const bool llego = co_await _cronometro([this, origen, destino, dur, con_suavidad](double t) {
        const double k = avance(t, dur);
        position = origen + (destino - origen) * static_cast<float>(con_suavidad ? suave(k) : k);
        return k >= 1.0;
    });
    co_return llego;
}

Sec Jefe::saltar_a(double x, double altura, double dur) {
    const eng::Vec2 origen = position;
    const eng::Vec2 destino{static_cast<float>(x), static_cast<float>(suelo_y)};
    const bool llego = co_await _cronometro([this, origen, destino, altura, dur](double t) {
        const double k = avance(t, dur);
        position = origen + (destino - origen) * static_cast<float>(k);
        position.y -= static_cast<float>(altura * 4.0 * k * (1.0 - k));
        return k >= 1.0;
    });
    co_return llego;
}

Sec Jefe::aparecer_en(eng::Vec2 p, double dur) {
    const double mitad = std::max(dur, APARECER_MIN);
    _intangible = true;
    for (int parte = 0; parte < 2; ++parte) {
        const bool sigue = co_await _cronometro([this, parte, mitad](double t) {
            const double k = avance(t, mitad);
            modulate.a = static_cast<float>(parte == 0 ? 1.0 - k : k);
            return k >= 1.0;
        });
        if (!sigue) {
            modulate.a = 1.0f;
            _intangible = false;
            co_return false;
        }
        if (parte == 0) position = p;
    }
    modulate.a = 1.0f;
    _intangible = false;
    co_return true;
}

Sec Jefe::aviso(double dur, eng::Color c) { return _avisando(esperar(dur), dur, c); }

Sec Jefe::golpe_zona(eng::Rect2 zona, int dmg, double dur, std::source_location donde) {
    const std::source_location aqui = std::source_location::current();  // the trace names golpe_zona
    return _cronometro([this, zona, dmg, dur, donde, aqui, acerto = false](double t) mutable {
        if (!acerto && vivo_)
            if (Nivel* n = nivel_()) {
                _origen_golpe = lugar_de(aqui);
                acerto = n->herir_jugador(zona, dmg, position.x, donde);
                _origen_golpe.clear();
            }
        return eng::time_reached(t, dur);
    });
}

Sec Jefe::_tic_gesto(double s) {
    const bool sigue = co_await esperar(std::max(0.0, s - TIC_GESTO_MENOS));
    co_return sigue;
}

Sec Jefe::_pausa(double seg) {
    double t = 0;
    while (!eng::time_reached(t, seg)) {
        co_await paso;
        t += _dt;
    }
    co_return true;
}

Sec Jefe::_pausa_real(double seg) {
    double t = 0;
    while (!eng::time_reached(t, seg)) {
        co_await paso;
        t += _dt_real();
    }
    co_return true;
}

// ------------------------------------------------------------------ the attack loop

Sec Jefe::_rutina() { co_return true; }

// The results go through locals: in a plain Task, g++ 12 miscompiles a value awaited inside a
// condition (the task never starts).
eng::Task Jefe::_bucle_rutina() {
    _rutina_viva = true;
    while (vivo_) {
        const bool acabo = co_await _rutina();
        (void)acabo;
        const bool sigue = co_await esperar(ESPERA_BUCLE);
        if (!sigue) break;
    }
    _rutina_viva = false;
}

const std::vector<std::string>& Jefe::orden(int /*fase*/) const {
    static const std::vector<std::string> ninguno;
    return ninguno;
}

Sec Jefe::atacar(const std::string& /*ataque*/) {
    const bool sigue = co_await esperar(0);
    co_return sigue;
}

Sec Jefe::recuperar() {
    _fijar(0);
    mirar_jugador();
    const bool sigue = co_await esperar(ESPERA_BUCLE);
    co_return sigue;
}

Sec Jefe::rutina_por_turnos(double espera_inicial) {
    AGUARDAR(esperar(espera_inicial));
    _turno = 0;
    while (vivo_) {
        const std::vector<std::string>& tabla = orden(fase_ >= 2 ? 2 : 1);
        if (tabla.empty()) {
            AGUARDAR(esperar(ESPERA_BUCLE));
            continue;
        }
        const std::string ataque = tabla[static_cast<size_t>(_turno) % tabla.size()];
        if (traza_ataques && G.debug.jefe) eng::out(eng::strf("JEFE %s f%d %s", id_.c_str(), fase_, ataque.c_str()));
        AGUARDAR(atacar(ataque));
        ++_turno;
        AGUARDAR(recuperar());
    }
    co_return true;
}
