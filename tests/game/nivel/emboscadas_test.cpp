// Ambushes: the attribute's grammar, then scene tests on small rooms with stand-in enemies: the
// trigger columns, barriers and the ceiling, the live cap, stragglers, the win with its reward
// and checkpoint, the close at a death and the retry, a zone whose waves can make nobody, and
// the camera's framing.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "game/nivel/ayuda_nivel.h"
#include "nivel/emboscadas.h"
#include "nivel/mapa.h"
#include "nivel/recorrido.h"

namespace {

using eng::Json;
using nivel_prueba::Escena;
using nivel_prueba::FalsoEnemigo;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

using Oleadas = std::vector<std::vector<std::string>>;

// ------------------------------------------------------------------ the grammar

struct Esperada {
    int c0, c1, f0, f1;
    Oleadas olas;
};
struct CasoZona {
    const char* valor;
    std::vector<Esperada> zonas;
};

TEST(LeerEmboscada, Gramatica) {
    const std::vector<std::string> e3(3, "esqueleto");
    const CasoZona casos[] = {
        {"30-52:esqueleto*3/perro*2,zamuro;70-90,4-9:culebra",
         {{30, 52, -1, -1, {e3, {"perro", "perro", "zamuro"}}}, {70, 90, 4, 9, {{"culebra"}}}}},
        // Not two pieces around ":"; columns that do not split into two non-empty pieces.
        {"5-20", {}},
        {"5-20:perro:zamuro", {}},
        {"5:perro", {}},
        {"5-:perro", {}},
        {"5-6-7:perro", {}},
        // A piece that is no number reads 0; a bad row part spans the whole height.
        {"a-20:perro", {{0, 20, -1, -1, {{"perro"}}}}},
        {"5-20,3:perro", {{5, 20, -1, -1, {{"perro"}}}}},
        {"5-20,-9:perro", {{5, 20, -1, -1, {{"perro"}}}}},
        // Counts clamped to 0..8; a wave of nothing is dropped, and a zone without waves too.
        {"1-9:perro*12", {{1, 9, -1, -1, {Oleadas::value_type(8, "perro")}}}},
        {"1-9:perro*0/zamuro", {{1, 9, -1, -1, {{"zamuro"}}}}},
        {"1-9:perro*0", {}},
        {"1-9:perro*-2,zamuro*x", {}},
        // Trimmed names, empty pieces skipped.
        {";;1-9: perro *2,,/ /zamuro;", {{1, 9, -1, -1, {{"perro", "perro"}, {"zamuro"}}}}},
        {"", {}},
    };
    for (const CasoZona& c : casos) {
        const std::vector<ZonaEmboscada> z = Emboscadas::leer_emboscada(c.valor);
        ASSERT_EQ(z.size(), c.zonas.size()) << c.valor;
        for (size_t i = 0; i < z.size(); ++i) {
            const Esperada& e = c.zonas[i];
            EXPECT_EQ(std::tie(z[i].c0, z[i].c1, z[i].f0, z[i].f1), std::tie(e.c0, e.c1, e.f0, e.f1)) << c.valor;
            EXPECT_EQ(z[i].oleadas, e.olas) << c.valor;
            EXPECT_EQ(z[i].estado, "espera");
        }
    }
}

TEST(LeerEmboscada, TopeDeVivosYVoladores) {
    EXPECT_EQ(Emboscadas::tope_vivos(1), 4);
    EXPECT_EQ(Emboscadas::tope_vivos(3), 4);
    EXPECT_EQ(Emboscadas::tope_vivos(4), 6);
    for (const char* v : {"zamuro", "anima", "murcielago", "luzmala"}) EXPECT_TRUE(Emboscadas::es_volador(v));
    EXPECT_FALSE(Emboscadas::es_volador("perro"));
}

// ------------------------------------------------------------------ scenes

const std::string FIX = std::string(EVA_TEST_DIR) + "/fixtures/emboscadas";

// Fixture j00: 40 x 8 rooms, floor from row 6 (feet at y 192), "P" at column 2, exit column 38.
// Room 0 "campo": zone 10-24 over every row, waves esqueleto*2 / esqueleto. Room 1 "muro": a
// wall two cells high at column 9, a block at (24, 2), zone 10-24 rows 3-6 with one skeleton.
// Room 3 "ancha": 64 columns, zone 2-60 rows 0-6. Room 4 "alta": zone 10-24 over every row
// with one skeleton. Days 3 and 4: zone 10-30, eight skeletons.
constexpr float SUELO = 192;
eng::Vec2 en_col(int c) { return {c * 32.0f + 16, SUELO}; }

class Emb : public Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        eng::files::set_resource_root(FIX);
        G.leer_textos(eng::files::res("data/textos.json"));
        componentes::registrar(comp::EMBOSCADAS, [] { return std::make_unique<Emboscadas>(); });
        con_enemigos();
        con_fabrica();
    }
    void con_enemigos() {
        componentes::registrar(comp::ENEMIGO, [] { return nullptr; });
        componentes::registrar(std::string(comp::ENEMIGOS) + "esqueleto", [this] {
            auto e = std::make_unique<FalsoEnemigo>();
            e->invulnerable = invulnerables_;
            return e;
        });
    }
    Emboscadas* emb() const { return dynamic_cast<Emboscadas*>(nivel_->emboscadas()); }
    const ZonaEmboscada& zona(int i = 0) const { return emb()->lista()[static_cast<size_t>(i)]; }
    std::vector<FalsoEnemigo*> enemigos() const {
        std::vector<FalsoEnemigo*> v;
        for (eng::Node* n : arbol_->get_nodes_in_group("enemigo"))
            if (auto* e = dynamic_cast<FalsoEnemigo*>(n); e && e->vivo()) v.push_back(e);
        return v;
    }
    void matar_todos() {
        for (FalsoEnemigo* e : enemigos()) e->vida = 0;
    }
    std::vector<const CuerpoMapa*> cuerpos() const {
        std::vector<const CuerpoMapa*> v;
        for (int i = 0; i < nivel_->capa_objetos->child_count(); ++i)
            if (auto* c = dynamic_cast<const CuerpoMapa*>(nivel_->capa_objetos->child(i)); c && !c->is_queued_for_deletion())
                v.push_back(c);
        return v;
    }
    // Enters the zone and wins every wave, killing each enemy as soon as it stands there.
    void ganar() {
        poner(en_col(15));
        cuadros(1);
        ASSERT_TRUE(emb()->activa());
        ASSERT_GT(hasta([&] {
                      matar_todos();
                      return !emb()->activa();
                  }),
                  0);
    }
    bool invulnerables_ = false;
};

TEST_F(Emb, ElDisparoPideTresColumnasDentro) {
    // Zone 10-24: the trigger columns are 13 to 21.
    const std::pair<int, bool> casos[] = {{10, false}, {12, false}, {13, true}, {21, true}, {22, false}, {24, false}};
    for (auto [col, dispara] : casos) {
        abrir();
        cuadros(1);
        poner(en_col(col));
        cuadros(1);
        EXPECT_EQ(emb()->activa(), dispara) << "columna " << col;
        EXPECT_EQ(zona().estado, dispara ? "activa" : "espera") << "columna " << col;
        nivel_->queue_free();
        cuadros(1);
    }
}

TEST_F(Emb, BarrerasALosLadosYSinTechoEnTodaLaAltura) {
    abrir();
    EXPECT_EQ(zona().f0, 0);
    EXPECT_EQ(zona().f1, 7);  // the room's last row
    EXPECT_EQ(zona().id, "j00_s0_0");
    poner(en_col(15));
    cuadros(1);
    const auto cs = cuerpos();
    ASSERT_EQ(cs.size(), 2u);
    // Six free cells above the floor: both barriers stop at 192 px.
    EXPECT_EQ(cs[0]->position, eng::Vec2(336, SUELO - 96));
    EXPECT_EQ(cs[0]->cajas()[0].rect, eng::Rect2(-6, -96, 12, 192));
    EXPECT_EQ(cs[1]->position, eng::Vec2(784, SUELO - 96));
    EXPECT_EQ(cs[0]->capa(), 1u);
    // The hero walks into a barrier and stops there.
    for (int i = 0; i < 150; ++i) cuadro([&] { eng::Input::get().action_press("der"); });
    eng::Input::get().action_release("der");
    EXPECT_LE(heroe()->caja().right(), 784 - 6 + 0.5f);
    EXPECT_EQ(nivel_->_emb().value("total", 0), 2);
}

TEST_F(Emb, MuroCierraUnLadoYTechoConFilas) {
    G.sala = 1;
    abrir();
    poner(en_col(15));
    cuadros(1);
    ASSERT_TRUE(emb()->activa());
    const auto cs = cuerpos();
    // No left barrier (the wall at column 9 closes it); the right one stops under the block at
    // (24, 2): three cells of height; and the ceiling in row 2 over the zone's 15 columns.
    ASSERT_EQ(cs.size(), 2u);
    EXPECT_EQ(cs[0]->position, eng::Vec2(784, SUELO - 48));
    EXPECT_EQ(cs[0]->cajas()[0].rect, eng::Rect2(-6, -48, 12, 96));
    EXPECT_EQ(cs[1]->position, eng::Vec2(560, 90));
    EXPECT_EQ(cs[1]->cajas()[0].rect, eng::Rect2(-240, -6, 480, 12));
}

TEST_F(Emb, OleadasConRespiroYVictoria) {
    abrir();
    G.hp = G.hp_max();
    poner(en_col(15));
    cuadros(1);
    // The first wave starts 0.6 s after the trigger; its two enemies are announced 0.35 s apart,
    // each standing there 0.4 s after its announcement.
    cuadros(35);
    EXPECT_EQ(emb()->oleada(), -1);
    cuadros(1);
    EXPECT_EQ(emb()->oleada(), 0);
    cuadros(1);
    EXPECT_EQ(emb()->vivos(), 1);  // the placeholder
    EXPECT_TRUE(enemigos().empty());
    cuadros(24);
    ASSERT_EQ(enemigos().size(), 1u);
    // The right side first (x = (24 - 1.5) x 32), then the left (x = (10 + 2.5) x 32).
    EXPECT_EQ(enemigos()[0]->position, eng::Vec2(720, SUELO));
    EXPECT_EQ(enemigos()[0]->entrada, 0.5);
    EXPECT_EQ(enemigos()[0]->botin, "nada");
    EXPECT_TRUE(enemigos()[0]->sale_ya);
    cuadros(21);
    ASSERT_EQ(enemigos().size(), 2u);
    EXPECT_EQ(enemigos()[1]->position, eng::Vec2(400, SUELO));

    // The second wave 0.8 s after the last fall; the win 0.8 s after its last enemy.
    matar_todos();
    cuadros(47);
    EXPECT_EQ(emb()->oleada(), 0);
    cuadros(1);
    EXPECT_EQ(emb()->oleada(), 1);
    cuadros(30);
    ASSERT_EQ(enemigos().size(), 1u);
    poner(en_col(13));
    matar_todos();
    CaptureStdout();
    cuadros(47);
    EXPECT_TRUE(emb()->activa());
    cuadros(1);
    EXPECT_EQ(GetCapturedStdout(), "EMBOSCADA_ABIERTA j00_s0_0\n");
    EXPECT_FALSE(emb()->activa());
    EXPECT_EQ(zona().estado, "hecha");
    EXPECT_EQ(G.get_meta("emboscadas_hechas"), Json::array({"j00_s0_0"}));
    // Reward at the zone's middle ((10 + 24 + 1) x 16 + 0.25), 12 px above the floor; no
    // arepa at full health. The checkpoint is where the hero stood.
    ASSERT_FALSE(pedidos_.empty());
    EXPECT_EQ(pedidos_.back().tipo, "recogible");
    EXPECT_EQ(pedidos_.back().datos.value("que", ""), "fe_grande");
    EXPECT_EQ(pedidos_.back().pos, eng::Vec2(560.25f, SUELO - 12));
    const Json& pc = G.get_meta("nivel_punto_control");
    EXPECT_EQ(pc, Json({{"jornada", 0}, {"sala", 0}, {"pos", {en_col(13).x, SUELO}}}));
    cuadros(1);
    EXPECT_TRUE(cuerpos().empty());
}

TEST_F(Emb, ArepaConMediaVidaOMenos) {
    for (const auto& [hp, arepa] : {std::pair{8, true}, std::pair{9, false}}) {  // hp_max 16
        pedidos_.clear();
        G.remove_meta("emboscadas_hechas");
        abrir();
        G.hp = hp;
        ganar();
        const bool hay = std::any_of(pedidos_.begin(), pedidos_.end(), [](const nivel_prueba::Pedido& p) {
            return p.datos.value("que", "") == "arepa" && p.pos == eng::Vec2(580.25f, SUELO - 12);
        });
        EXPECT_EQ(hay, arepa) << "hp " << hp;
        nivel_->queue_free();
        cuadros(1);
    }
}

TEST_F(Emb, TopeDeVivosConAnunciosIncluidos) {
    for (const auto& [dia, tope] : {std::pair{3, 4}, std::pair{4, 6}}) {
        G.jornada = dia;
        G.sala = 0;
        invulnerables_ = true;
        abrir();
        poner(en_col(20));
        cuadros(1);
        int mas = 0;
        for (int i = 0; i < 400; ++i) {
            cuadros(1);
            mas = std::max(mas, emb()->vivos());
        }
        EXPECT_EQ(mas, tope) << "jornada " << dia;
        EXPECT_EQ(static_cast<int>(enemigos().size()), tope) << "jornada " << dia;
        nivel_->queue_free();
        cuadros(1);
    }
}

TEST_F(Emb, RezagadosSueltanLaOleadaALos20Y30Segundos) {
    // One enemy that cannot be hurt leaves the zone: after 20 s of the wave it stops holding it.
    // Another one inside the zone but 100 px above the hero holds it until 30 s.
    for (const auto& [donde, suelta] : {std::pair{eng::Vec2(1100, SUELO), 20.0}, std::pair{eng::Vec2(600, SUELO - 100), 30.0}}) {
        G.sala = 4;
        invulnerables_ = true;
        abrir();
        poner(en_col(15));
        cuadros(1);
        ASSERT_GT(hasta([&] { return !enemigos().empty(); }), 0);
        FalsoEnemigo* e = enemigos()[0];
        while (!eng::time_reached(emb()->t_oleada() + 1.0 / 60, suelta)) cuadro([&] { e->position = donde; });
        EXPECT_EQ(emb()->vivos(), 1) << suelta;
        cuadro([&] { e->position = donde; });
        EXPECT_EQ(emb()->vivos(), 0) << suelta;
        EXPECT_GT(hasta([&] { return !emb()->activa(); }, 60), 0);
        EXPECT_TRUE(e->vivo());
        nivel_->queue_free();
        cuadros(1);
    }
}

TEST_F(Emb, MuerteReabreLaZonaYLaGanadaSigueGanada) {
    abrir();
    poner(en_col(15));
    cuadros(40);  // an announcement is on its way
    ASSERT_EQ(emb()->vivos(), 1);
    heroe()->muerto = true;
    nivel_->jugador_murio();
    EXPECT_EQ(zona().estado, "espera");
    cuadros(30);
    EXPECT_TRUE(enemigos().empty());  // the announcement was cancelled
    EXPECT_TRUE(cuerpos().empty());
    // Without story screens the room is built again; the zone waits and can be won.
    ASSERT_GT(hasta([&] { return nivel_->estado == "jugando" && heroe() && !heroe()->muerto; }), 0);
    cuadros(30);
    ganar();
    const Json pc = G.get_meta("nivel_punto_control");
    // A second death after the win: the retry starts at the checkpoint and the zone stays won.
    heroe()->muerto = true;
    nivel_->jugador_murio();
    ASSERT_GT(hasta([&] { return nivel_->estado == "jugando" && !heroe()->muerto; }), 0);
    EXPECT_EQ(zona().estado, "hecha");
    EXPECT_EQ(heroe()->position, en_col(15));
    EXPECT_EQ(pc.value("pos", Json()), Json({en_col(15).x, SUELO}));
    poner(en_col(16));
    cuadros(2);
    EXPECT_FALSE(emb()->activa());
}

TEST_F(Emb, SinNingunEnemigoPosibleSeGanaEnElActo) {
    componentes::reemplazar({});
    componentes::registrar("nivel/nivel", [] { return std::make_unique<Nivel>(); });
    componentes::registrar(comp::EMBOSCADAS, [] { return std::make_unique<Emboscadas>(); });
    abrir();
    poner(en_col(15));
    CaptureStdout();
    cuadros(1);
    EXPECT_EQ(GetCapturedStdout(), "EMBOSCADA_ABIERTA j00_s0_0\n");
    EXPECT_FALSE(emb()->activa());
    EXPECT_TRUE(cuerpos().empty());
}

TEST_F(Emb, EncuadreDeLaCamara) {
    abrir();
    poner(en_col(15));
    cuadros(1);
    // A zone narrower than the view over the whole height: its middle, the camera's height.
    EXPECT_EQ(emb()->centro(77), eng::Vec2(560, 77));
    nivel_->queue_free();
    cuadros(1);
    // Wider than the view and with rows: the hero's x clamped half a view inside, the rows' middle.
    G.sala = 3;
    abrir();
    poner({200, SUELO});
    cuadros(1);
    ASSERT_TRUE(emb()->activa());
    EXPECT_EQ(emb()->centro(77), eng::Vec2(64 + 320, 112));
    poner({1000, SUELO});
    EXPECT_EQ(emb()->centro(77), eng::Vec2(1000, 112));
}

TEST_F(Emb, ElRecorridoPeleaCadaEmboscadaYVuelveALaSalida) {
    componentes::registrar(comp::RECORRIDO, [] { return std::make_unique<Recorrido>(); });
    G.debug.auto_ = G.debug.inmortal = true;
    CaptureStdout();
    abrir();
    // At 2 s the run puts the hero in the zone's middle; he strikes the skeletons down, and once
    // the zone is won he is sent to the exit.
    ASSERT_GT(hasta([&] { return nivel_->en_emboscada(); }, 200), 0);
    EXPECT_EQ(heroe()->position, eng::Vec2(560, SUELO));
    ASSERT_GT(hasta([&] { return G.sala == 1; }, 60 * 60), 0);
    EXPECT_EQ(GetCapturedStdout(), "EMBOSCADA_ABIERTA j00_s0_0\n");
}

}  // namespace
