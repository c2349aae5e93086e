// Frames per second of the level in a headless run: a large room (240 x 22 cells, with
// platforms, liquid, spikes and blocks) with the hero running right through it, drawing
// included (the software renderer on its offscreen target). The target is 1000 fps.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/util/files.h"
#include "fx/fx.h"
#include "nucleo/g.h"
#include "nivel/nivel.h"

namespace {

constexpr int ANCHO = 240, ALTO = 22;

// A room written as the level file of day 0, in a fresh resource tree.
std::string arbol_de_recursos() {
    char plantilla[] = "/tmp/eva_nivel_bench_XXXXXX";
    const std::string raiz = ::mkdtemp(plantilla);
    std::filesystem::create_directories(raiz + "/data/niveles");
    std::ofstream f(raiz + "/data/niveles/j00.txt");
    f << "@sala grande\n";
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
        f << fila << "\n";
    }
    f << "@fin\n";
    return raiz;
}

void nivel_sala_grande(benchmark::State& state) {
    const std::string raiz = arbol_de_recursos();
    eng::AppArgs args = eng::parse_app_args({"--headless"});
    eng::App app(std::move(args));
    if (!app.init(eng::AppConfig{})) {
        state.SkipWithError("no renderer");
        return;
    }
    G.iniciar({}, true);
    eng::files::set_resource_root(raiz);
    G.jornada = 0;
    G.sala = 0;
    G.debug.inmortal = true;
    eng::Node* r = app.tree().root();
    r->make_child<Efectos>();
    auto n = std::make_unique<Nivel>();
    n->set_meta("datos", eng::Json::object());
    Nivel* nivel = r->add_child(std::move(n));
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
    r->remove_child(nivel).reset();
    G.reiniciar();
    std::error_code ec;
    std::filesystem::remove_all(raiz, ec);
}
BENCHMARK(nivel_sala_grande)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
