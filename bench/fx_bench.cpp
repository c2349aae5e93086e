// What the effects cost in a headless frame of the level: a dark room (so the light pass runs)
// with the hero standing in it, drawn by the software renderer on its offscreen target.
//   cargado:0  the room alone, with the hero's own glow
//   cargado:1  the same with every pool of the effects service full and kept full: 300
//              particles of every kind, 60 blood stains, 12 soul wisps, and 8 lights in view
// The effects' share of a frame is the difference of the two. The target: under 0.3 ms, with
// the whole frame still at 1000 frames per second or more.
#include <benchmark/benchmark.h>

#include <string>

#include "banco_comun.h"
#include "engine/util/rng.h"

namespace {

constexpr int ANCHO = 40, ALTO = 12;

std::string sala() {
    std::string texto = "@sala oscura oscuro=1\n";
    for (int y = 0; y < ALTO; ++y) {
        std::string fila(ANCHO, y >= ALTO - 2 ? '#' : '.');
        if (y == ALTO - 3) fila[8] = 'P';
        texto += fila + "\n";
    }
    return texto + "@fin\n";
}

// Every particle kind, long-lived, spread over the view.
void llenar_particulas(Efectos& fx, eng::Rng& azar) {
    static constexpr Efectos::TipoParticula TIPOS[] = {Efectos::P_CHISPA, Efectos::P_TROZO, Efectos::P_POLVO,
                                                       Efectos::P_HUMO,   Efectos::P_GOTA,  Efectos::P_ASTILLA,
                                                       Efectos::P_MOTA};
    while (static_cast<int>(fx.particulas().size()) < Efectos::TOPE_PARTICULAS) {
        const int i = static_cast<int>(fx.particulas().size());
        const eng::Vec2 p{static_cast<float>(azar.randf_range(20, 620)), static_cast<float>(azar.randf_range(40, 300))};
        const eng::Vec2 v{static_cast<float>(azar.randf_range(-30, 30)), static_cast<float>(azar.randf_range(-30, 30))};
        Efectos::Particula& q = fx._particula(TIPOS[i % 7], p, v, 1e6);
        q.tam = 1 + i % 4;
        q.freno = 0.5;
        q.c0 = {1, 0.8f, 0.4f, 0.9f};
        q.c1 = {0.6f, 0.3f, 0.2f, 0.4f};
    }
}

void fx_cuadro(benchmark::State& state) {
    const int64_t partes = state.range(0);  // 1 particles, 2 stains, 4 wisps, 8 lights
    const bool cargado = partes != 0;
    banco::Banco banco(state, "fx", 0, sala());
    if (!banco.listo()) return;
    eng::App& app = banco.app();
    Efectos* fx = banco.fx();
    Nivel* nivel = banco.abrir_nivel();
    for (int i = 0; i < 30; ++i) app.frame();  // past the veil

    eng::Rng azar(11);
    if (cargado) {
        fx->_listo();
        for (int i = 0; i < (partes & 8 ? 7 : 0); ++i) {
            auto* portador = nivel->capa_objetos->make_child<eng::Node2D>("vela");
            portador->position = {static_cast<float>(60 + 80 * i), (ALTO - 4) * 32.0f};
            fx->luz(portador, 72, eng::Color(1.0f, 0.8f, 0.5f), 0.8);
        }
    }
    int64_t cuadros = 0;
    for (auto _ : state) {
        if (cargado) {
            if (partes & 1) llenar_particulas(*fx, azar);
            // Stains last 62 s of game time, less than a long run: the oldest are made again.
            for (int i = static_cast<int>(fx->manchas().size()); (partes & 2) && i < Efectos::TOPE_MANCHAS; ++i)
                fx->_manchar({static_cast<float>(20 + i * 10), (ALTO - 2) * 32.0f}, Efectos::SANGRE, i % 3 == 0);
            while ((partes & 4) && static_cast<int>(fx->animas().size()) < Efectos::TOPE_ANIMAS)
                fx->anima({static_cast<float>(azar.randf_range(40, 600)), 250});
            if ((partes & 4) && cuadros % 20 == 0) fx->anima({320, 250});  // the oldest makes way, as in a fight
        }
        app.frame();
        ++cuadros;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(cuadros), benchmark::Counter::kIsRate);
    if (cargado) {
        state.counters["particulas"] = static_cast<double>(fx->particulas().size());
        state.counters["manchas"] = static_cast<double>(fx->manchas().size());
        state.counters["animas"] = static_cast<double>(fx->animas().size());
        state.counters["luces"] = static_cast<double>(fx->reales());
    }
}
BENCHMARK(fx_cuadro)->ArgName("cargado")->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(15)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
