// Frames per second of a level room with its background, in a headless run (the software
// renderer on its offscreen target), drawing included: the storm of day 6 (far and middle
// pictures, back fog, 90 rain drops, foreground silhouettes, a lightning flash every two
// seconds), the fog of day 2 (both fog bands and the wisps) and, for comparison, the same room
// without a background. The target is 1000 fps for the busiest background.
#include <benchmark/benchmark.h>

#include <string>

#include "banco_comun.h"
#include "nivel/fondo.h"

namespace {

// A room of 60 x 14 cells as the level file of the day (the game's own pictures beside it).
std::string sala_de_campo() {
    std::string texto = "@sala campo\n";
    for (int y = 0; y < 14; ++y) {
        std::string fila(60, y >= 11 ? '#' : '.');
        if (y == 10) fila[3] = 'P';
        texto += fila + "\n";
    }
    return texto + "@fin\n";
}

void sala(benchmark::State& state, int dia, bool con_fondo) {
    banco::Banco banco(state, "fondo", dia, sala_de_campo(), true);
    if (!banco.listo()) return;
    if (!con_fondo) {
        auto sin = componentes::todos();
        sin.erase(comp::FONDO);
        componentes::reemplazar(sin);
    }
    Nivel* nivel = banco.abrir_nivel();
    eng::App& app = banco.app();
    for (int i = 0; i < 5; ++i) app.frame();

    int64_t cuadros = 0;
    for (auto _ : state) {
        if (cuadros % 120 == 0)
            if (auto* f = dynamic_cast<Fondo*>(nivel->fondo())) f->relampago(false);
        app.frame();
        ++cuadros;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(cuadros), benchmark::Counter::kIsRate);
}

void fondo_tormenta(benchmark::State& s) { sala(s, 6, true); }
void fondo_niebla(benchmark::State& s) { sala(s, 2, true); }
void sin_fondo(benchmark::State& s) { sala(s, 6, false); }
BENCHMARK(fondo_tormenta)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(fondo_niebla)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(sin_fondo)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
