// What a frame of the level costs as the room grows: the same kind of room (floor, platforms,
// spikes, blocks, a pool, a ceiling) at 40 x 12, 240 x 22, 1000 x 60 and 3000 x 200 cells, with
// the hero running right along the floor and the camera following him. The view is always
// 640 x 360, so a frame should cost about the same in every room; the first frame (the room is
// built and its first view painted) and the memory should not grow with the room either.
//
// The same rooms with a block on every platform cell ("salas_bloques"), the hero just running
// along the floor: thousands of nodes, of which a screen shows a few dozen; a steady frame
// should still cost about what the small room's does.
//
// The time column is the cost of one frame. Counters: primer_cuadro_ms, nodos (the scene tree's
// nodes once the room is built), rss_pico_mib (the process's peak resident memory: run one size
// per process, e.g. --benchmark_filter='salas/3000/', to read it for that size alone).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <string>

#include "banco_comun.h"
#include "engine/input/input.h"

namespace {

// A room of ancho x alto cells, as a level file; with `bloques`, a block stands on every
// platform cell.
std::string sala_de(int ancho, int alto, bool bloques) {
    std::string texto = "@sala grande\n";
    for (int y = 0; y < alto; ++y) {
        std::string fila(static_cast<size_t>(ancho), '.');
        for (int x = 0; x < ancho; ++x) {
            if (y >= alto - 3) fila[x] = '#';
            else if (y == alto - 4 && x % 37 == 20) fila[x] = '^';
            else if (y == alto - 4 && x % 53 == 30) fila[x] = 'B';
            else if (y == alto - 8 && x % 20 < 5) fila[x] = '=';
            else if (bloques && y == alto - 9 && x % 20 < 5) fila[x] = 'B';
            else if (y < 3 && x % 9 < 4) fila[x] = '#';
            else if (y > 3 && y < alto - 10 && (x / 7 + y / 5) % 11 == 0) fila[x] = '#';
        }
        if (y == alto - 3)
            for (int x = 20; x < 24 && x < ancho; ++x) fila[x] = '~';
        if (y == alto - 4) fila[3] = 'P';
        texto += fila + "\n";
    }
    return texto + "@fin\n";
}

double rss_pico_mib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

int nodos(const eng::Node* n) {
    int k = 1;
    for (const auto& c : n->children()) k += nodos(c.get());
    return k;
}

void correr(benchmark::State& state, bool bloques, bool saltos) {
    const int ancho = static_cast<int>(state.range(0)), alto = static_cast<int>(state.range(1));
    banco::Banco banco(state, "salas", 0, sala_de(ancho, alto, bloques));
    if (!banco.listo()) return;
    eng::App& app = banco.app();

    const auto t0 = std::chrono::steady_clock::now();
    Nivel* nivel = banco.abrir_nivel();
    app.frame();
    const double primero = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    eng::Input::get().action_press("der");

    const float inicio_x = 112, suelo_y = (alto - 3) * 32.0f;
    int64_t cuadros = 0;
    for (auto _ : state) {
        app.frame();
        ++cuadros;
        // A small room is run through again and again; a big one is crossed in steps of a
        // screen or so, so that every frame shows a part of the room not seen a moment ago.
        if (Jugador* j = nivel->jugador.get()) {
            if (j->position.x > (ancho - 8) * 32) j->reiniciar({inicio_x, suelo_y});
            else if (saltos && ancho > 240 && cuadros % 30 == 0) j->reiniciar({j->position.x + 600, suelo_y});
        }
    }
    state.counters["primer_cuadro_ms"] = primero;
    state.counters["nodos"] = nodos(app.tree().root());
    state.counters["rss_pico_mib"] = rss_pico_mib();
    eng::Input::get().release_all();
}
void salas(benchmark::State& state) { correr(state, false, true); }
void salas_bloques(benchmark::State& state) { correr(state, true, false); }

BENCHMARK(salas)->Args({40, 12})->Args({240, 22})->Args({1000, 60})->Args({3000, 200})->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(salas_bloques)->Args({40, 12})->Args({3000, 200})->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
