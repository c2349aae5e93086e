// The level on small fixture rooms: set-up and memories, room building, hazards, the chapel
// checkpoint, exits, death with and without story screens, the retry, the arena and the pause.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "game/nivel/ayuda_nivel.h"
#include "engine/util/files.h"
#include "engine/util/log.h"

namespace {

using eng::Json;
using nivel_prueba::Escena;
using nivel_prueba::FalsoHud;
using nivel_prueba::FalsoJefe;
using nivel_prueba::FalsoRelato;

// Fixture j00: room 0 "puas" (P col 2, chapel col 8, spikes cols 16-17, exit col 28, floor at
// y 160), room 1 "agua" (liquid cols 9-12, a hole cols 18-21, 6 rows), room 2 the arena.
constexpr eng::Vec2 P0{80, 160};
constexpr eng::Vec2 CAPILLA{272, 160};
constexpr eng::Vec2 PUAS{528, 160};
constexpr eng::Vec2 SALIDA{912, 160};

Json punto(int jornada, int sala, eng::Vec2 p) { return {{"jornada", jornada}, {"sala", sala}, {"pos", {p.x, p.y}}}; }

class Sala : public Escena {};

TEST_F(Sala, MontaLaSalaConElHeroeEnLaP) {
    abrir();
    EXPECT_EQ(nivel_->estado, "jugando");
    ASSERT_TRUE(nivel_->mapa());
    EXPECT_EQ(nivel_->child(0), nivel_->mapa());
    EXPECT_EQ(heroe()->position, P0);
    EXPECT_EQ(heroe()->parent(), nivel_->capa_actores);
    ASSERT_EQ(nivel_->_salidas.size(), 1u);
    EXPECT_EQ(nivel_->_salidas[0], eng::Rect2(896, 96, 32, 64));
    // The veil starts opaque and opens after 0.05 s, over 0.3 s.
    EXPECT_EQ(nivel_->opacidad_telon(), 1.0);
    cuadros(25);
    EXPECT_EQ(nivel_->opacidad_telon(), 0.0);
    // A room shorter than the view shows its bottom at the view's bottom.
    EXPECT_FLOAT_EQ(nivel_->cam_centro().y, 224 - 180);
}

TEST_F(Sala, MemoriasOlvidadasSalvoEnReintento) {
    const char* claves[] = {"nivel_punto_control", "nivel_dialogo_jefe", "emboscadas_hechas", "relatos_oidos",
                            "nivel_merced"};
    for (bool reintento : {false, true}) {
        for (const char* k : claves) G.set_meta(k, 1);
        G.set_meta("nivel_auto_jornadas", 2);
        Json datos = reintento ? Json{{"reintento", true}} : Json::object();
        abrir(datos);
        for (const char* k : claves) EXPECT_EQ(G.has_meta(k), reintento) << k << " reintento=" << reintento;
        EXPECT_TRUE(G.has_meta("nivel_auto_jornadas"));
        nivel_->queue_free();
        cuadros(1);
    }
}

TEST_F(Sala, SalaDePruebaSoloUnaVezYJefeCadaVez) {
    G.debug.sala = 1;
    abrir();
    EXPECT_EQ(G.sala, 1);
    EXPECT_EQ(nivel_->_sala.nombre, "agua");
    EXPECT_EQ(G.debug.sala, -1);
    nivel_->queue_free();
    cuadros(1);
    G.sala = 7;  // beyond the rooms: clamped
    abrir();
    EXPECT_EQ(G.sala, 2);
    nivel_->queue_free();
    cuadros(1);
    G.sala = 0;
    G.debug.jefe = true;
    abrir();
    EXPECT_EQ(G.sala, 2);
    EXPECT_TRUE(nivel_->es_jefe());
    EXPECT_EQ(nivel_->estado, "cine");
}

// What hurts by touch: the spikes only inside their box, liquid from 8 px above the feet (back
// to the last safe ground behind the curtain), and a fall out of the map. None of them kills
// from full health.
TEST_F(Sala, PuasLiquidoYCaidaHierenDondeDeben) {
    struct Caso {
        const char* que;
        int sala;
        std::optional<eng::Vec2> a_salvo;  // a point just outside the harm
        eng::Vec2 dentro;
        int dano;
        bool congela;                      // the hit-stop of a spike
        std::optional<eng::Vec2> vuelve;   // where the hero is put back
        double telon;                      // the curtain's opacity after it, -1: not checked
    } casos[] = {
        {"púas", 0, eng::Vec2{PUAS.x, 140}, PUAS, Nivel::DANO_PUAS, true, std::nullopt, -1},
        {"líquido", 1, eng::Vec2{336, 130}, {336, 141}, 3, false, eng::Vec2{80, 128}, 0.9},
        {"fuera del mapa", 1, std::nullopt, {624, 192 + 41}, 3, false, std::nullopt, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        TearDown();
        SetUp();
        G.sala = c.sala;
        abrir();
        const int hp = G.hp;
        if (c.a_salvo) {
            poner(*c.a_salvo);
            cuadros(1);
            EXPECT_EQ(G.hp, hp);
        }
        poner(c.dentro);
        cuadros(1);
        EXPECT_EQ(G.hp, hp - c.dano);
        EXPECT_FALSE(heroe()->muerto);
        if (c.congela) {
            EXPECT_TRUE(nivel_->congelado());
        }
        if (c.vuelve) {
            EXPECT_EQ(heroe()->position, *c.vuelve);
        }
        if (c.telon >= 0) {
            EXPECT_NEAR(nivel_->opacidad_telon(), c.telon, 1e-9);
        }
    }
}

TEST_F(Sala, CapillaFijaElPuntoYSinObjetosCura) {
    abrir();
    G.hp = 5;
    poner({CAPILLA.x + 10, CAPILLA.y});
    cuadros(1);
    EXPECT_EQ(G.get_meta("nivel_punto_control"), punto(0, 0, CAPILLA));
    EXPECT_EQ(G.hp, G.hp_max());
    // The same point again does nothing.
    G.hp = 5;
    cuadros(1);
    EXPECT_EQ(G.hp, 5);
    // From an ambush the checkpoint moves, without the chapel's healing.
    nivel_->punto_control({500, 160}, false);
    EXPECT_EQ(G.get_meta("nivel_punto_control"), punto(0, 0, {500, 160}));
    EXPECT_EQ(G.hp, 5);
}

TEST_F(Sala, LaSalidaPasaALaSiguienteSala) {
    abrir();
    cuadros(25);
    poner(SALIDA);
    cuadros(1);
    EXPECT_EQ(nivel_->estado, "transicion");
    EXPECT_TRUE(heroe()->bloqueado);
    EXPECT_GT(hasta([&] { return G.sala == 1; }), 0);
    EXPECT_EQ(nivel_->estado, "jugando");
    EXPECT_FALSE(heroe()->bloqueado);
    EXPECT_EQ(heroe()->position, eng::Vec2(80, 128));
    // The fade back belongs to the new room and is not cancelled by its own build.
    EXPECT_GT(hasta([&] { return nivel_->opacidad_telon() == 0.0; }, 30), 0);
}

TEST_F(Sala, MuerteSinRelatosReconstruyeEnLaCapilla) {
    abrir();
    G.set_meta("nivel_punto_control", punto(0, 0, CAPILLA));
    G.hp = 2;
    poner(PUAS);
    cuadros(1);
    EXPECT_EQ(nivel_->estado, "muerte");
    EXPECT_NEAR(arbol_->time_scale(), 0.35, 1e-9);
    EXPECT_TRUE(nivel_->congelado());
    nivel_->jugador_murio();  // a second report is ignored
    EXPECT_GT(hasta([&] { return nivel_->estado == "jugando"; }), 60);
    EXPECT_EQ(G.hp, G.hp_max());
    EXPECT_EQ(heroe()->position, CAPILLA);
    EXPECT_FALSE(heroe()->muerto);
    // The red tint of the death does not survive the rebuild.
    cuadros(60);
    const eng::Color amb = G.jornada_cfg().ambiente;
    EXPECT_FLOAT_EQ(nivel_->_ambiente->color.r, amb.r);
    EXPECT_FLOAT_EQ(nivel_->_ambiente->color.g, amb.g);
    EXPECT_NEAR(arbol_->time_scale(), 1.0, 1e-9);
    EXPECT_EQ(nivel_->opacidad_telon(), 0.0);
}

TEST_F(Sala, MuerteConRelatosVaAGameoverYElReintentoVuelveALaCapilla) {
    std::vector<Json> relatos;
    componentes::registrar(comp::RELATO, [&] { return std::make_unique<FalsoRelato>(&relatos); });
    Main* m = arbol_->root()->make_child<Main>(std::vector<std::string>{"--jornada=0"});
    cuadros(1);
    nivel_ = dynamic_cast<Nivel*>(m->actual.get());
    ASSERT_TRUE(nivel_);
    poner({CAPILLA.x, CAPILLA.y});
    cuadros(1);
    G.set_meta("emboscadas_hechas", Json::array({"j00_s0_0"}));
    G.hp = 1;
    poner(PUAS);
    cuadros(1);
    ASSERT_EQ(nivel_->estado, "muerte");
    EXPECT_GT(hasta([&] { return !relatos.empty(); }), 0);
    EXPECT_EQ(relatos[0]["modo"], "gameover");
    EXPECT_EQ(relatos[0]["datos"], Json::object());
    EXPECT_EQ(G.sala, 0);  // the room where he fell
    // The retry: health refilled, the level again with `reintento`.
    G.hp = G.hp_max();
    m->ir("nivel", {{"reintento", true}});
    EXPECT_GT(hasta([&] { return m->nombre_actual == "nivel"; }), 0);
    nivel_ = dynamic_cast<Nivel*>(m->actual.get());
    ASSERT_TRUE(nivel_);
    EXPECT_EQ(heroe()->position, CAPILLA);
    EXPECT_EQ(G.get_meta("emboscadas_hechas"), Json::array({"j00_s0_0"}));
}

// A checkpoint belongs to the room (and the day) where it was lit: a retry anywhere else starts
// at that room's own mark.
TEST_F(Sala, ElPuntoDeControlSoloValeEnSuSala) {
    struct Caso {
        const char* que;
        int sala;       // the room opened, day 0
        Json punto;     // the checkpoint kept
        eng::Vec2 inicio;
    };
    const Caso casos[] = {
        {"its own room", 1, punto(0, 1, {400, 128}), {400, 128}},
        {"kept for room 0, room 1 opened", 1, punto(0, 0, CAPILLA), {80, 128}},
        {"room 1 of another day", 1, punto(3, 1, {400, 128}), {80, 128}},
        {"kept for room 1, room 0 opened", 0, punto(0, 1, {400, 128}), P0},
        {"room 0 of another day", 0, punto(1, 0, CAPILLA), P0},
    };
    for (const Caso& c : casos) {
        TearDown();
        SetUp();
        G.sala = c.sala;
        G.set_meta("nivel_punto_control", c.punto);
        abrir({{"reintento", true}});
        EXPECT_EQ(heroe()->position, c.inicio) << c.que;
        EXPECT_EQ(G.get_meta("nivel_punto_control"), c.punto) << c.que << ": kept as it was";
    }
}

TEST_F(Sala, LaArenaNuncaEmpiezaEnElPuntoDeControl) {
    G.sala = 2;
    G.set_meta("nivel_punto_control", punto(0, 2, {400, 128}));
    abrir({{"reintento", true}});
    EXPECT_EQ(heroe()->position, eng::Vec2(112, 128));
}

TEST_F(Sala, ArenaSinJefeSeDaPorVencidaYLaJornadaTermina) {
    G.sala = 2;
    testing::internal::CaptureStdout();
    abrir();
    EXPECT_EQ(nivel_->estado, "cine");
    EXPECT_TRUE(heroe()->bloqueado);
    hasta([&] { return nivel_->estado == "transicion"; });
    const std::string salida = testing::internal::GetCapturedStdout();
    EXPECT_NE(salida.find("arena sin jefe (jinete): se da por vencido\n"), std::string::npos) << salida;
    EXPECT_NE(salida.find("jornada 0 superada\n"), std::string::npos) << salida;
    EXPECT_EQ(G.jornada, 1);
    EXPECT_EQ(G.sala, 0);
    EXPECT_EQ(G.superadas, 0);
}

TEST_F(Sala, LaJornadaGanadaSeGuardaSinPantallasDeHistoria) {
    char plantilla[] = "/tmp/eva_sala_XXXXXX";
    const std::string dir = ::mkdtemp(plantilla);
    eng::files::set_user_dir(dir);
    G.persistir = true;
    G.superadas = 3;
    G.sala = 2;
    testing::internal::CaptureStdout();
    abrir();
    hasta([&] { return nivel_->estado == "transicion"; });
    testing::internal::GetCapturedStdout();
    auto txt = eng::files::read_text(dir + "/partida.json");
    ASSERT_TRUE(txt) << "the won day was not saved";
    EXPECT_EQ(eng::jsonu::parse(*txt)["superadas"], 3);
    eng::files::set_user_dir("");
    std::filesystem::remove_all(dir);
}

// The boss comes from the registry by a plain name only: a name that spells a path never
// reaches a component, even one registered under the path it spells.
TEST_F(Sala, ElJefeSoloSeBuscaPorNombreLlano) {
    struct Caso {
        std::string nombre;
        bool crea;
    } casos[] = {{"prueba", true}, {"../jefes/prueba", false}, {"jefes/prueba", false}, {"Prueba", false}};
    componentes::registrar(comp::JEFE, [] { return nullptr; });
    for (const Caso& c : casos)
        componentes::registrar(std::string(comp::JEFES) + c.nombre, [] { return std::make_unique<FalsoJefe>(); });
    for (const Caso& c : casos) {
        G.sala = 2;
        G.debug.jefe_id = c.nombre;
        Nivel* n = abrir();
        EXPECT_EQ(n->jefe_nodo.get() != nullptr, c.crea) << c.nombre;
        n->queue_free();
        cuadros(1);
    }
}

TEST_F(Sala, ArenaConJefeMercedTrasDosMuertes) {
    con_jefe();
    con_fabrica();
    G.sala = 2;
    G.set_meta("nivel_merced", {{"jornada", 0}, {"muertes", 2}});
    G.set_meta("nivel_dialogo_jefe", 0);  // the short entry
    abrir({{"reintento", true}});
    auto* jefe = dynamic_cast<FalsoJefe*>(nivel_->jefe_nodo.get());
    ASSERT_TRUE(jefe);
    EXPECT_EQ(jefe->position, eng::Vec2(496, 128));
    EXPECT_EQ(jefe->arena, eng::Rect2(32, 32, 768, 96));
    EXPECT_GT(hasta([&] { return nivel_->estado == "jefe"; }), 0);
    EXPECT_EQ(jefe->empezado, 1);
    EXPECT_EQ(jefe->merced_con, 2);
    // The arepa lies 64 px from the hero, away from the boss, on the arena floor.
    const float hx = heroe()->position.x;
    bool arepa = false;
    for (const auto& p : pedidos_)
        if (p.tipo == "recogible" && p.datos.value("que", "") == "arepa") {
            arepa = true;
            // He stands near x = 183, well inside the arena (32 to 800): no clamp applies.
            EXPECT_GT(hx, 150.0f);
            EXPECT_FLOAT_EQ(p.pos.x, hx - 64);
            EXPECT_FLOAT_EQ(p.pos.y, 128);
            EXPECT_EQ(p.datos["merced"], true);
        }
    EXPECT_TRUE(arepa);
    // A death in the fight counts one more; beating the boss forgets the count.
    G.hp = 1;
    EXPECT_TRUE(nivel_->herir_jugador(heroe()->caja(), 5, 0));
    EXPECT_EQ(nivel_->muertes_contra_jefe(), 3);
}

TEST_F(Sala, ElJefeQueCaeDaElGolpeFinalYLaVictoria) {
    con_jefe();
    G.sala = 2;
    G.set_meta("nivel_dialogo_jefe", 0);
    G.set_meta("nivel_merced", {{"jornada", 0}, {"muertes", 1}});
    abrir({{"reintento", true}});
    auto* jefe = dynamic_cast<FalsoJefe*>(nivel_->jefe_nodo.get());
    ASSERT_TRUE(jefe);
    hasta([&] { return nivel_->estado == "jefe"; });
    jefe->vida = 0;
    testing::internal::CaptureStdout();
    cuadros(1);
    EXPECT_EQ(nivel_->estado, "victoria");
    EXPECT_NEAR(arbol_->time_scale(), 0.2, 1e-9);
    EXPECT_FALSE(nivel_->herir_jugador(heroe()->caja(), 2, 0));
    nivel_->jefe_vencido();
    nivel_->jefe_vencido();  // the guard: once
    EXPECT_FALSE(G.has_meta("nivel_merced"));
    EXPECT_GT(hasta([&] { return nivel_->estado == "transicion"; }), 0);
    const std::string salida = testing::internal::GetCapturedStdout();
    EXPECT_EQ(salida, "jornada 0 superada\n");
}

// Fixtures: no j01; j03 has a room without cells before and after its one good room; j04 has
// only a room without cells. A room without cells would drop the hero into an endless fall.
TEST_F(Sala, SinNivelesVaAlTituloYLasSalasSinCeldasSeOmiten) {
    struct Caso {
        int jornada;
        std::string salida;
        size_t salas;
    };
    const Caso casos[] = {
        {1, "la jornada 1 no tiene niveles: data/niveles/j01.txt\n", 0},
        {3,
         "la jornada 3: la sala 0 (hueco) no tiene celdas y se omite\n"
         "la jornada 3: la sala 2 (sala2) no tiene celdas y se omite\n",
         1},
        {4,
         "la jornada 4: la sala 0 (vacia) no tiene celdas y se omite\n"
         "la jornada 4 no tiene niveles: data/niveles/j04.txt\n",
         0},
    };
    for (const Caso& c : casos) {
        G.jornada = c.jornada;
        G.sala = 0;
        testing::internal::CaptureStdout();
        abrir();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.salida) << "jornada " << c.jornada;
        EXPECT_EQ(nivel_->salas().size(), c.salas) << "jornada " << c.jornada;
        if (c.salas == 0) {
            EXPECT_FALSE(nivel_->mapa());
        } else {
            // The good room plays: the hero stands on its floor and stays there.
            EXPECT_EQ(nivel_->_sala.nombre, "llano");
            const int hp = G.hp;
            cuadros(30);
            EXPECT_EQ(heroe()->position, eng::Vec2(48, 64));
            EXPECT_EQ(G.hp, hp);
        }
        nivel_->queue_free();
        cuadros(2);
    }
}

TEST_F(Sala, ReliquiasHalladasNoVuelvenYEnemigosPorMarca) {
    con_fabrica();
    componentes::registrar(comp::ENEMIGO, [] { return nullptr; });
    componentes::registrar(std::string(comp::ENEMIGOS) + "esqueleto",
                           [] { return std::make_unique<nivel_prueba::FalsoEnemigo>(); });
    G.jornada = 2;
    G.secretos = {{"j02_S_5_2_0", true}, {"j02_F_10_2_1", true}};  // another room's bag
    abrir();
    std::vector<std::string> que;
    for (const auto& p : pedidos_)
        if (p.tipo == "recogible") que.push_back(p.datos.value("que", "") + ":" + p.datos.value("secreto", ""));
    EXPECT_EQ(que, (std::vector<std::string>{"hallaca:", "bolsa_fe:j02_F_10_2_0"}));
    EXPECT_EQ(arbol_->get_nodes_in_group("enemigo").size(), 2u);
}

TEST_F(Sala, PausaConReboteDeOchoCuadros) {
    abrir();
    auto pulsar = [&] {
        cuadro([] { eng::Input::get().action_press("pausa"); });
        cuadro([] { eng::Input::get().action_release("pausa"); });
    };
    pulsar();
    EXPECT_TRUE(arbol_->paused());
    const double reloj = nivel_->t_sala();
    pulsar();  // within the debounce: ignored
    EXPECT_TRUE(arbol_->paused());
    EXPECT_EQ(nivel_->t_sala(), reloj);  // the level stands still
    cuadros(8);
    pulsar();
    EXPECT_FALSE(arbol_->paused());
    // A pause the level did not open (the root node's fade) is not closed by it.
    cuadros(10);
    arbol_->set_paused(true);
    pulsar();
    EXPECT_TRUE(arbol_->paused());
    arbol_->set_paused(false);
    // No pause outside play.
    cuadros(10);
    nivel_->estado = "muerte";
    pulsar();
    EXPECT_FALSE(arbol_->paused());
}

TEST_F(Sala, ConPausaDelHudElPausadorNoActua) {
    componentes::registrar(comp::HUD, [] {
        auto h = std::make_unique<FalsoHud>();
        h->con_pausa = true;
        return h;
    });
    abrir();
    auto* hud = dynamic_cast<FalsoHud*>(nivel_->hud_nodo.get());
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->nivel.get(), nivel_);
    cuadro([] { eng::Input::get().action_press("pausa"); });
    cuadro([] { eng::Input::get().action_release("pausa"); });
    EXPECT_FALSE(arbol_->paused());
    nivel_->pausar(true);
    EXPECT_EQ(hud->pausas, 1);
    EXPECT_FALSE(arbol_->paused());
}

}  // namespace
