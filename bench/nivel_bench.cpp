// Frames per second of the level in a headless run: a large room (240 x 22 cells, with
// platforms, liquid, spikes and blocks) with the hero running right through it, drawing
// included (the software renderer on its offscreen target). The target is 1000 fps.
#include <benchmark/benchmark.h>

#include <string>

#include "banco_comun.h"
#include "engine/input/input.h"

namespace {

constexpr int ANCHO = 240, ALTO = 22;

// The room, as a level file.
std::string sala() {
    std::string texto = "@sala grande\n";
    for (int y = 0; y < ALTO; ++y) {
        std::string fila(ANCHO, '.');
        for (int x = 0; x < ANCHO; ++x) {
            if (y >= ALTO - 3) fila[x] = '#';
            else if (y == ALTO - 4 && x % 37 == 20) fila[x] = '^';
            else if (y == ALTO - 4 && x % 53 == 30) fila[x] = 'B';
            else if (y == ALTO - 8 && x % 20 < 5) fila[x] = '=';
            else if (y < 3 && x % 9 < 4) fila[x] = '#';
        }
        if (y == ALTO - 3)
            for (int x = 100; x < 104; ++x) fila[x] = '~';
        if (y == ALTO - 4) fila[3] = 'P';
        texto += fila + "\n";
    }
    return texto + "@fin\n";
}

void nivel_sala_grande(benchmark::State& state) {
    banco::Banco banco(state, "nivel", 0, sala());
    if (!banco.listo()) return;
    eng::App& app = banco.app();
    Nivel* nivel = banco.abrir_nivel();
    eng::Input::get().action_press("der");

    int64_t cuadros = 0;
    for (auto _ : state) {
        app.frame();
        ++cuadros;
        // Back to the start before the far wall, so the hero keeps running.
        if (Jugador* j = nivel->jugador.get(); j && j->position.x > (ANCHO - 8) * 32) j->reiniciar({112, (ALTO - 3) * 32.0f});
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(cuadros), benchmark::Counter::kIsRate);
    eng::Input::get().release_all();
}
BENCHMARK(nivel_sala_grande)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
