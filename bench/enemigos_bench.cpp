// Frames per second of the level with 40 awake enemies of every type and the shots they fire,
// drawing included (the software renderer on its offscreen target), headless. The target is
// 1000 fps. The hero is immortal, so the fight goes on for the whole run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "actores/enemigos/tipos.h"
#include "actores/objetos/tiro.h"
#include "engine/app/app.h"
#include "engine/util/files.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "nucleo/pantallas.h"

namespace {

constexpr int ANCHO = 60, ALTO = 14, ENEMIGOS = 40;

// A flat room with a ceiling, written as the level file of day 0, in a fresh resource tree.
std::string arbol_de_recursos() {
    char plantilla[] = "/tmp/eva_enemigos_bench_XXXXXX";
    const std::string raiz = ::mkdtemp(plantilla);
    std::filesystem::create_directories(raiz + "/data/niveles");
    // The game's own pictures, so the enemies draw their strips.
    std::filesystem::create_directory_symlink(eng::files::resource_root() + "/assets", raiz + "/assets");
    std::ofstream f(raiz + "/data/niveles/j00.txt");
    f << "@sala tropel\n";
    for (int y = 0; y < ALTO; ++y) {
        std::string fila(ANCHO, '.');
        if (y == 0 || y >= ALTO - 2) fila.assign(ANCHO, '#');
        fila[0] = fila[ANCHO - 1] = '#';
        if (y == ALTO - 3) fila[ANCHO / 2] = 'P';
        f << fila << "\n";
    }
    f << "@fin\n";
    return raiz;
}

void nivel_cuarenta_enemigos(benchmark::State& state) {
    const std::string raiz = arbol_de_recursos();
    eng::AppArgs args = eng::parse_app_args({"--headless"});
    eng::App app(std::move(args));
    if (!app.init(eng::AppConfig{})) {
        state.SkipWithError("no renderer");
        return;
    }
    G.iniciar({}, true);
    const std::string recursos = eng::files::resource_root();
    eng::files::set_resource_root(raiz);
    G.jornada = 0;
    G.sala = 0;
    G.debug.inmortal = true;
    registrar_enemigos();
    componentes::registrar(comp::TIRO, [] { return std::make_unique<Tiro>(); });
    eng::Node* r = app.tree().root();
    r->make_child<Efectos>();
    auto n = std::make_unique<Nivel>();
    n->set_meta("datos", eng::Json::object());
    Nivel* nivel = r->add_child(std::move(n));
    app.frame();
    const float suelo = (ALTO - 2) * 32.0f;
    const float centro = ANCHO / 2 * 32.0f + 16;
    for (int i = 0; i < ENEMIGOS; ++i) {
        const std::string_view tipo = TIPOS_ENEMIGO[i % TIPOS_ENEMIGO.size()];
        const float x = centro - 300 + 600.0f * i / ENEMIGOS;
        const bool vuela = tipo == "anima" || tipo == "murcielago" || tipo == "luzmala" || tipo == "zamuro";
        nivel->crear_enemigo(std::string(tipo), {x, vuela ? suelo - 120 : suelo}, {});
    }

    int64_t cuadros = 0;
    for (auto _ : state) {
        app.frame();
        ++cuadros;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(cuadros), benchmark::Counter::kIsRate);
    state.counters["enemigos"] = static_cast<double>(app.tree().group_size("enemigo"));
    state.counters["tiros"] = static_cast<double>(app.tree().group_size("tiro_e"));
    r->remove_child(nivel).reset();
    G.reiniciar();
    eng::files::set_resource_root(recursos);
    std::error_code ec;
    std::filesystem::remove_all(raiz, ec);
}

}  // namespace

BENCHMARK(nivel_cuarenta_enemigos)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK_MAIN();
