// Narrations and the lessons: the attribute and the texts' lookup, the triggers by column and
// by time, once per run, none during an ambush; the opening's health floor until the ambush;
// the opening notices; the ring-pull notice only for a player who has won nothing; and the
// slowed dash lesson that a dash ends at once.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/scene_tree.h"
#include "game/nivel/ayuda_nivel.h"
#include "nivel/emboscadas.h"
#include "nivel/relatos.h"
#include "sonido/snd.h"

namespace {

using eng::Json;
using nivel_prueba::Escena;
using nivel_prueba::FalsoEnemigo;
using nivel_prueba::FalsoHud;

const std::string FIX = std::string(EVA_TEST_DIR) + "/fixtures/emboscadas";

TEST(LeerRelato, EntradasYColumnas) {
    using E = Relatos::Entrada;
    const std::pair<const char*, std::vector<E>> casos[] = {
        {"j01_intro_1;rio@12", {{"j01_intro_1", -1}, {"rio", 12}}},
        {";;a;;b@0;", {{"a", -1}, {"b", 0}}},
        {"a@x;b@", {{"a", -1}, {"b", -1}}},
        {"", {}},
    };
    for (const auto& [valor, esperadas] : casos) EXPECT_EQ(Relatos::leer_relato(valor), esperadas) << valor;
}

TEST(TextoRelato, ClaveIntroONada) {
    const std::string antes = eng::files::resource_root();
    eng::files::set_resource_root(FIX);
    G.leer_textos(eng::files::res("data/textos.json"));
    const std::pair<const char*, const char*> casos[] = {
        {"r_col", "Texto de la columna veinte."},      // a text
        {"r_tiempo", "Texto que llega a tiempo."},     // a record with `texto`
        {"j00_intro_1", "Primera línea."},              // a line of the day's intro
        {"j00_intro_2", "Segunda línea."},              // ... given as a record
        {"j00_intro_3", ""},                            // past the list
        {"j00_intro_0", ""},
        {"j05_intro_1", ""},                            // a day without intro
        {"r_sin_texto", ""},
    };
    for (const auto& [nombre, texto] : casos) EXPECT_EQ(Relatos::texto_relato(nombre), texto) << nombre;
    G.reiniciar();
    eng::files::set_resource_root(antes);
}

// An overlay that records what it is asked to say.
class HudOyente : public FalsoHud {
public:
    std::vector<std::pair<std::string, std::string>> narrados;  // text, voice
    void narrar(const std::string& t, const std::string& voz, double) override { narrados.push_back({t, voz}); }
};

class Rel : public Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        eng::files::set_resource_root(FIX);
        G.leer_textos(eng::files::res("data/textos.json"));
        componentes::registrar(comp::RELATOS, [] { return std::make_unique<Relatos>(); });
        componentes::registrar(comp::EMBOSCADAS, [] { return std::make_unique<Emboscadas>(); });
        componentes::registrar(comp::HUD, [this] {
            auto h = std::make_unique<HudOyente>();
            hud_ = h.get();
            return h;
        });
        componentes::registrar(comp::ENEMIGO, [] { return nullptr; });
        componentes::registrar(std::string(comp::ENEMIGOS) + "esqueleto", [] { return std::make_unique<FalsoEnemigo>(); });
    }
    Relatos* rel() const { return dynamic_cast<Relatos*>(nivel_->relatos()); }
    std::vector<std::string> textos() const {
        std::vector<std::string> v;
        for (const auto& [t, voz] : hud_->narrados) v.push_back(t);
        return v;
    }
    HudOyente* hud_ = nullptr;
};

// Fixture j00 room 2 "relatos": r_col@20; r_tiempo; r_repetido; r_sin_texto (no text).
TEST_F(Rel, ColumnaAntesDeTiempoYTiempoAlSegundoDosDecimas) {
    G.sala = 2;
    abrir();
    cuadros(10);
    heroe()->position = {20 * 32.0f, 192};  // column 20
    cuadros(1);
    EXPECT_EQ(textos(), std::vector<std::string>{"Texto de la columna veinte."});
    EXPECT_EQ(hud_->narrados[0].second, "r_col");
    // The timed ones at 1.2 s, not earlier, visited from the last entry to the first.
    while (!eng::time_reached(nivel_->t_sala() + 1.0 / 60, 1.2)) cuadros(1);
    EXPECT_EQ(textos().size(), 1u);
    cuadros(1);
    EXPECT_EQ(textos(), (std::vector<std::string>{"Texto de la columna veinte.", "Lo mismo otra vez.",
                                                   "Texto que llega a tiempo."}));
    EXPECT_EQ(G.get_meta("relatos_oidos"), Json::array({"r_col", "r_repetido", "r_tiempo"}));
    EXPECT_TRUE(rel()->pendientes().empty());
}

TEST_F(Rel, UnaVezPorRecorridoAunqueSeRepitaEnOtraSala) {
    G.sala = 1;  // "muro" speaks r_repetido
    abrir();
    cuadros(80);
    EXPECT_EQ(textos(), std::vector<std::string>{"Lo mismo otra vez."});
    nivel_->montar_sala(2);
    cuadros(80);
    EXPECT_EQ(textos(), (std::vector<std::string>{"Lo mismo otra vez.", "Texto que llega a tiempo."}));
    // A name without text is not recorded as heard.
    const Json& oidos = G.get_meta("relatos_oidos");
    EXPECT_EQ(std::count(oidos.begin(), oidos.end(), Json("r_sin_texto")), 0);
}

TEST_F(Rel, NingunRelatoDuranteLaEmboscada) {
    abrir();  // room 0: r_tiempo, and the zone 10-24 with three skeletons
    cuadros(5);
    heroe()->position = {15 * 32.0f + 16, 192};
    cuadros(1);
    ASSERT_TRUE(nivel_->en_emboscada());
    cuadros(120);
    EXPECT_TRUE(textos().empty());
    const int f = hasta([&] {
        for (eng::Node* n : arbol_->get_nodes_in_group("enemigo"))
            if (auto* e = dynamic_cast<FalsoEnemigo*>(n)) e->vida = 0;
        return !nivel_->en_emboscada();
    });
    ASSERT_GT(f, 0);
    cuadros(1);
    EXPECT_EQ(textos(), std::vector<std::string>{"Texto que llega a tiempo."});
}

// The opening on a stand-in of day 1's first room: day 1 must point at a fixture file.
TEST_F(Rel, AmparoHastaLaEmboscada) {
    G.jornada = 1;
    abrir({{"arranque", "si"}});
    ASSERT_TRUE(nivel_->arranque());
    ASSERT_TRUE(rel()->amparo());
    EXPECT_EQ(nivel_->vida_minima(), 4);
    // A fall at 5 health leaves 4; at 4 a hit takes nothing.
    G.hp = 5;
    heroe()->caer_al_vacio();
    EXPECT_EQ(G.hp, 4);
    // The skeleton nearest the hero waits before its first blow and between blows.
    FalsoEnemigo* esq = nullptr;
    for (eng::Node* n : arbol_->get_nodes_in_group("enemigo")) esq = dynamic_cast<FalsoEnemigo*>(n);
    ASSERT_TRUE(esq);
    EXPECT_EQ(esq->espera_primer_golpe, 2.0);
    EXPECT_EQ(esq->entre_golpes, 2.5);
    // The notices by column, each once.
    cuadros(30);
    heroe()->position = {14 * 32.0f, 192};
    cuadros(2);
    heroe()->position = {25 * 32.0f, 192};
    cuadros(2);
    heroe()->position = {34 * 32.0f, 192};
    cuadros(2);
    const std::vector<std::string> esperados{"MACHETE", "LÁTIGO: pega de lejos", "CHINA: apunta con ARRIBA",
                                             "QUITE: atraviesa las espinas"};
    std::vector<std::string> vistos;
    for (const std::string& a : hud_->avisos)
        if (std::find(esperados.begin(), esperados.end(), a) != esperados.end()) vistos.push_back(a);
    EXPECT_EQ(vistos, esperados);
    // The ambush ends the protection.
    heroe()->position = {47 * 32.0f, 192};
    cuadros(2);
    ASSERT_TRUE(nivel_->en_emboscada());
    EXPECT_EQ(nivel_->vida_minima(), 0);
    EXPECT_EQ(esq->espera_primer_golpe, 0.0);
    EXPECT_EQ(esq->entre_golpes, 0.0);
}

TEST_F(Rel, AvisoDeLaArgollaSoloSinJornadasGanadas) {
    for (const auto& [ganadas, avisa] : {std::pair{0, true}, std::pair{1, false}}) {
        G.jornada = 1;
        G.sala = 1;
        G.superadas = ganadas;
        abrir();
        cuadros(2);
        heroe()->position = {83 * 32.0f, 192};
        cuadros(2);
        const bool hay = std::count(hud_->avisos.begin(), hud_->avisos.end(), "LÁTIGO: la argolla te jala") == 1;
        EXPECT_EQ(hay, avisa) << "ganadas " << ganadas;
        nivel_->queue_free();
        cuadros(1);
    }
}

TEST_F(Rel, LeccionLentaQueElQuiteTermina) {
    abrir();
    cuadros(2);
    const double base = arbol_->time_scale();
    nivel_->leccion("quite");  // outside a boss fight: nothing
    EXPECT_FALSE(rel()->en_leccion());
    nivel_->estado = "jefe";
    nivel_->leccion("quite");
    EXPECT_TRUE(rel()->en_leccion());
    EXPECT_DOUBLE_EQ(arbol_->time_scale(), base * 0.25);
    EXPECT_EQ(hud_->avisos.back(), "¡QUITE! Atraviésalo");
    cuadros(3);
    nivel_->arma_usada("quite");
    EXPECT_FALSE(rel()->en_leccion());
    EXPECT_DOUBLE_EQ(arbol_->time_scale(), base);
    // Left alone, it lasts 1.6 s of real time.
    nivel_->leccion("quite");
    cuadros(95);
    EXPECT_TRUE(rel()->en_leccion());
    cuadros(2);
    EXPECT_FALSE(rel()->en_leccion());
    EXPECT_DOUBLE_EQ(arbol_->time_scale(), base);
}

// Records what the level asks of the sound service.
struct Oido : Sonido {
    std::vector<std::string>* log;
    explicit Oido(std::vector<std::string>* l) : log(l) {}
    void sfx(const std::string& n, double, double) override { log->push_back("sfx " + n); }
    void musica(const std::string& n, const std::string&, bool, bool) override { log->push_back("musica " + n); }
    void parar_musica(double) override { log->push_back("parar"); }
};

struct Escucha {
    std::vector<std::string> log;
    Escucha() { instalar_snd(std::make_unique<Oido>(&log)); }
    ~Escucha() { instalar_snd(nullptr); }
};

// A background that notes the frame of each lightning and figure on the hill.
struct FondoOyente : eng::Node2D, FondoNivel {
    struct Marca {
        uint64_t cuadro;
        std::string que;  // "cercano", "lejano" or the figure's strip
        double dur = 0;
    };
    std::vector<Marca>* marcas;
    explicit FondoOyente(std::vector<Marca>* m) : marcas(m) {}
    void relampago(bool cercano) override { marcas->push_back({tree()->frame_count(), cercano ? "cercano" : "lejano"}); }
    void aparicion_loma(const std::string& tira, double, double, double dur, double) override {
        marcas->push_back({tree()->frame_count(), tira, dur});
    }
};

TEST_F(Rel, SustoYGolpeDeCierreSinPrologo) {
    Escucha oido;
    std::vector<std::string>& log = oido.log;
    auto musicas = [&] {
        return std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("musica", 0) == 0; });
    };
    std::vector<FondoOyente::Marca> marcas;
    componentes::registrar(comp::FONDO, [&] { return std::make_unique<FondoOyente>(&marcas); });
    G.jornada = 1;
    abrir({{"arranque", true}});
    // The scare silences the music; the thunder comes at 0.6 s and the music 0.25 s later.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "parar");
    EXPECT_EQ(musicas(), 0);
    cuadros(36);
    EXPECT_EQ(std::count(log.begin(), log.end(), "sfx thunder"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "sfx boss_roar"), 1);
    EXPECT_EQ(musicas(), 0);
    cuadros(16);
    EXPECT_EQ(musicas(), 1);

    // The ambush won: the closing blow, then (no story screens, no root node) the next room.
    heroe()->position = {47 * 32.0f, 192};
    cuadros(1);
    ASSERT_TRUE(nivel_->en_emboscada());
    ASSERT_GT(hasta([&] {
                  for (eng::Node* n : arbol_->get_nodes_in_group("enemigo"))
                      if (auto* e = dynamic_cast<FalsoEnemigo*>(n)) e->vida = 0;
                  return !nivel_->en_emboscada();
              }),
              0);
    EXPECT_EQ(nivel_->estado, "cine");
    marcas.clear();
    uint64_t telon = 0;
    const int f = hasta([&] {
        if (!telon && nivel_->opacidad_telon() >= 1.0) telon = arbol_->frame_count();
        return G.sala == 1;
    }, 600);
    // 0.8 + 0.6 s, three strokes (0.5, 0.4, then 0.7 to the far lightning and 0.9 more), 0.4 s
    // under the veil, then the fade into the next room.
    ASSERT_GT(f, 258);
    EXPECT_LT(f, 300);
    EXPECT_EQ(nivel_->estado, "jugando");
    EXPECT_FALSE(heroe()->bloqueado);

    // Each stroke is a near lightning and a figure, shown 0.3, 0.3 and 1.6 s; the last figure
    // stays its whole time: the far lightning comes 0.7 s into it, and the veil when it ends.
    std::vector<std::string> orden;
    for (const auto& m : marcas) orden.push_back(m.que);
    ASSERT_EQ(orden, (std::vector<std::string>{"cercano", "jefe_diablo1", "cercano", "jefe_diablo1", "cercano",
                                               "jefe_diablo1", "lejano"}));
    EXPECT_EQ(marcas[3].cuadro - marcas[1].cuadro, 30u);
    EXPECT_EQ(marcas[5].cuadro - marcas[3].cuadro, 24u);
    EXPECT_DOUBLE_EQ(marcas[1].dur, 0.3);
    EXPECT_DOUBLE_EQ(marcas[3].dur, 0.3);
    EXPECT_DOUBLE_EQ(marcas[5].dur, 1.6);
    EXPECT_EQ(marcas[6].cuadro - marcas[5].cuadro, 42u);
    EXPECT_EQ(telon - marcas[5].cuadro, 96u) << "the veil covers the last figure only once its 1.6 s are over";
}

TEST_F(Rel, NovedadesDeUnaPartidaVieja) {
    G.novedades = true;
    G.superadas = 3;
    abrir();
    auto cuenta = [&](const char* t) { return std::count(hud_->avisos.begin(), hud_->avisos.end(), t); };
    cuadros(59);
    EXPECT_EQ(cuenta("Las Espuelas del Capataz: SALTO en el aire"), 0);
    cuadros(2);
    EXPECT_EQ(cuenta("Las Espuelas del Capataz: SALTO en el aire"), 1);
    EXPECT_TRUE(G.novedades);
    cuadros(212);
    EXPECT_EQ(cuenta("La Cobija del Monte: mantén SALTO en el aire"), 1);
    EXPECT_FALSE(G.novedades);
    // Once per level: another room build says nothing again.
    nivel_->montar_sala(1);
    cuadros(300);
    EXPECT_EQ(cuenta("Las Espuelas del Capataz: SALTO en el aire"), 1);
}

// Touch controls that record the buttons the level lights and turns off.
class TactilOyente : public eng::Node, public TactilNivel {
public:
    explicit TactilOyente(std::vector<std::string>* l) : log(l) {}
    std::vector<std::string>* log;
    void resaltar(const std::string& a, bool on) override { log->push_back(a + (on ? "+" : "-")); }
};

TEST_F(Rel, AperturaConRaizEnciendeBotonesYPideElPrologo) {
    std::vector<std::string> botones;
    std::vector<Json> relatos;
    componentes::registrar(COMPONENTE_TACTIL, [&] { return std::make_unique<TactilOyente>(&botones); });
    componentes::registrar(comp::RELATO, [&] { return std::make_unique<nivel_prueba::FalsoRelato>(&relatos); });
    Main* m = arbol_->root()->make_child<Main>(std::vector<std::string>{"--jornada=1", "--tactil", "--datos=arranque"});
    ASSERT_GT(hasta([&] { return m->nombre_actual == "nivel" && m->actual.get(); }), 0);
    nivel_ = dynamic_cast<Nivel*>(m->actual.get());
    ASSERT_TRUE(nivel_ && nivel_->arranque());
    cuadros(30);
    heroe()->position = {14 * 32.0f, 192};  // the skeleton at column 12 is near: MACHETE, then LÁTIGO
    cuadros(2);
    EXPECT_EQ(botones, (std::vector<std::string>{"ataque+", "latigo+"}));
    nivel_->arma_usada("latigo");
    nivel_->arma_usada("machete");
    EXPECT_EQ(botones, (std::vector<std::string>{"ataque+", "latigo+", "latigo-", "ataque-"}));
    heroe()->position = {25 * 32.0f, 192};
    cuadros(2);
    EXPECT_EQ(hud_->avisos.back(), "CHINA: arrastra y suelta");  // a phone's wording
    // The ambush won: the closing blow asks for the prologue, which then starts day 1's room 1.
    heroe()->position = {47 * 32.0f, 192};
    cuadros(1);
    ASSERT_TRUE(nivel_->en_emboscada());
    ASSERT_GT(hasta([&] {
                  for (eng::Node* n : arbol_->get_nodes_in_group("enemigo"))
                      if (auto* e = dynamic_cast<FalsoEnemigo*>(n)) e->vida = 0;
                  return !nivel_->en_emboscada();
              }),
              0);
    ASSERT_GT(hasta([&] { return !relatos.empty(); }, 600), 0);
    EXPECT_EQ(relatos[0]["modo"], "prologo");
    EXPECT_EQ(relatos[0]["datos"], Json({{"tras_arranque", true}}));
    // Leaving the level in the opening turns every button off.
    for (const char* b : {"ataque-", "latigo-", "china-", "quite-", "salto-"})
        EXPECT_NE(std::find(botones.end() - 5, botones.end(), b), botones.end()) << b;
}

}  // namespace
