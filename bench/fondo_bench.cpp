// Frames per second of a level room with its background, in a headless run (the software
// renderer on its offscreen target), drawing included: the storm of day 6 (far and middle
// pictures, back fog, 90 rain drops, foreground silhouettes, a lightning flash every two
// seconds), the fog of day 2 (both fog bands and the wisps) and, for comparison, the same room
// without a background. The target is 1000 fps for the busiest background.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "fx/fx.h"
#include "nivel/fondo.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "nucleo/pantallas.h"

namespace {

// A room of 60 x 14 cells as the level file of the day, the game's own pictures beside it.
std::string arbol_de_recursos(int dia) {
    const std::string fuente = eng::files::resource_root();
    char plantilla[] = "/tmp/eva_fondo_bench_XXXXXX";
    const std::string raiz = ::mkdtemp(plantilla);
    std::filesystem::create_directories(raiz + "/data/niveles");
    std::filesystem::create_directory_symlink(std::filesystem::absolute(fuente + "/assets"), raiz + "/assets");
    std::ofstream f(raiz + "/data/niveles/" + eng::strf("j%02d.txt", dia));
    f << "@sala campo\n";
    for (int y = 0; y < 14; ++y) {
        std::string fila(60, y >= 11 ? '#' : '.');
        if (y == 10) fila[3] = 'P';
        f << fila << "\n";
    }
    f << "@fin\n";
    return raiz;
}

void sala(benchmark::State& state, int dia, bool con_fondo) {
    eng::AppArgs args = eng::parse_app_args({"--headless"});
    eng::App app(std::move(args));
    if (!app.init(eng::AppConfig{})) {
        state.SkipWithError("no renderer");
        return;
    }
    G.iniciar({}, true);
    const std::string raiz = arbol_de_recursos(dia);
    const std::string antes = eng::files::resource_root();
    eng::files::set_resource_root(raiz);
    const auto registro = componentes::todos();
    if (!con_fondo) {
        auto sin = registro;
        sin.erase(comp::FONDO);
        componentes::reemplazar(sin);
    }
    G.jornada = dia;
    G.sala = 0;
    G.debug.inmortal = true;
    eng::Node* r = app.tree().root();
    r->make_child<Efectos>();
    auto n = std::make_unique<Nivel>();
    n->set_meta("datos", eng::Json::object());
    Nivel* nivel = r->add_child(std::move(n));
    for (int i = 0; i < 5; ++i) app.frame();

    int64_t cuadros = 0;
    for (auto _ : state) {
        if (cuadros % 120 == 0)
            if (auto* f = dynamic_cast<Fondo*>(nivel->fondo())) f->relampago(false);
        app.frame();
        ++cuadros;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(cuadros), benchmark::Counter::kIsRate);
    r->remove_child(nivel).reset();
    componentes::reemplazar(registro);
    G.reiniciar();
    eng::files::set_resource_root(antes);
    std::error_code ec;
    std::filesystem::remove_all(raiz, ec);
}

void fondo_tormenta(benchmark::State& s) { sala(s, 6, true); }
void fondo_niebla(benchmark::State& s) { sala(s, 2, true); }
void sin_fondo(benchmark::State& s) { sala(s, 6, false); }
BENCHMARK(fondo_tormenta)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(fondo_niebla)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(sin_fondo)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
