// The boss's sequences: waits and moves that honour freezes and the cut, the strike window, the
// attack loop and the usual turn-based routine.
//
// Every sequence waits on `paso` and, after each wait, asks first whether the boss was cut, then
// whether the step was frozen; only unfrozen steps add their `_dt`.
#include <algorithm>
#include <cmath>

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

Sec Jefe::esperar(double seg) {
    double t = 0;
    while (true) {
        co_await paso;
        if (_cortar()) co_return false;
        if (congelado_()) continue;
        t += _dt;
        if (eng::time_reached(t, seg)) co_return true;
    }
}

Sec Jefe::ir_a(eng::Vec2 destino, double dur, bool con_suavidad) {
    const eng::Vec2 origen = position;
    double t = 0;
    while (true) {
        co_await paso;
        if (_cortar()) co_return false;
        if (congelado_()) continue;
        t += _dt;
        const double k = avance(t, dur);
        position = origen + (destino - origen) * static_cast<float>(con_suavidad ? suave(k) : k);
        if (k >= 1.0) co_return true;
    }
}

Sec Jefe::saltar_a(double x, double altura, double dur) {
    const eng::Vec2 origen = position;
    const eng::Vec2 destino{static_cast<float>(x), static_cast<float>(suelo_y)};
    double t = 0;
    while (true) {
        co_await paso;
        if (_cortar()) co_return false;
        if (congelado_()) continue;
        t += _dt;
        const double k = avance(t, dur);
        position = origen + (destino - origen) * static_cast<float>(k);
        position.y -= static_cast<float>(altura * 4.0 * k * (1.0 - k));
        if (k >= 1.0) co_return true;
    }
}

Sec Jefe::aparecer_en(eng::Vec2 p, double dur) {
    const double mitad = std::max(dur, APARECER_MIN);
    _intangible = true;
    for (int parte = 0; parte < 2; ++parte) {
        double t = 0;
        while (true) {
            co_await paso;
            if (_cortar()) {
                modulate.a = 1.0f;
                _intangible = false;
                co_return false;
            }
            if (congelado_()) continue;
            t += _dt;
            const double k = avance(t, mitad);
            modulate.a = static_cast<float>(parte == 0 ? 1.0 - k : k);
            if (k >= 1.0) break;
        }
        if (parte == 0) position = p;
    }
    modulate.a = 1.0f;
    _intangible = false;
    co_return true;
}

Sec Jefe::aviso(double dur, eng::Color c) {
    cuadro(3);
    _aviso_color = c;
    _aviso_t = dur;
    const bool seguir = co_await esperar(dur);
    _aviso_t = 0;
    co_return seguir;
}

Sec Jefe::golpe_zona(eng::Rect2 zona, int dmg, double dur, std::source_location donde) {
    bool acerto = false;
    double t = 0;
    while (true) {
        co_await paso;
        if (_cortar()) co_return false;
        if (congelado_()) continue;
        t += _dt;
        if (!acerto && vivo_)
            if (Nivel* n = nivel_()) {
                _origen_golpe = lugar_de(std::source_location::current());
                acerto = n->herir_jugador(zona, dmg, position.x, donde);
                _origen_golpe.clear();
            }
        if (eng::time_reached(t, dur)) co_return true;
    }
}

Sec Jefe::_tic_gesto(double s) { co_return co_await esperar(std::max(0.0, s - TIC_GESTO_MENOS)); }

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

Sec Jefe::atacar(const std::string& /*ataque*/) { co_return co_await esperar(0); }

Sec Jefe::recuperar() {
    _fijar(0);
    mirar_jugador();
    co_return co_await esperar(ESPERA_BUCLE);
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
