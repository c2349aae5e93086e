// The automatic player's fights: the slingshot's aim, the target chosen among enemies, and the
// weapon the ladder takes in each situation, with the hero standing in a real room and enemies
// that stand still where the case puts them.
#include "ayuda_piloto.h"

#include "actores/jugador/jugador.h"

namespace {

using piloto_prueba::EnemigoQuieto;
using piloto_prueba::Escena;

using Teclas = std::vector<std::string>;

TEST(PilotoApunte, AnguloDeLaHonda) {
    // The mouth is 12 px ahead and 40 px above the feet at (100, 200): (112, 160) facing right.
    struct Caso {
        const char* nombre;
        int lado;
        eng::Vec2 blanco;
        Teclas teclas;
    } casos[] = {
        {"de frente", 1, {300, 160}, {}},
        {"algo arriba, 20 grados", 1, {312, 160 - 72.8f}, {}},
        {"a 30 grados", 1, {312, 160 - 115.5f}, {"arriba", "der"}},
        {"a 45 a la izquierda", -1, {-112, -40}, {"arriba", "izq"}},
        {"a 60 grados", 1, {212, 160 - 173.2f}, {"arriba", "der"}},
        {"a 70 grados", 1, {148, 160 - 98.9f}, {"arriba"}},
        {"encima", 1, {112, 20}, {"arriba"}},
        {"abajo", 1, {300, 260}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(Piloto::apunte_china({100, 200}, c.lado, c.blanco), c.teclas);
    }
}

class PilotoPelea : public Escena {
protected:
    // The first fixture room, the hero on its floor (feet at y 160) and the player idle
    // ("--piloto_morir"), so that only the calls of a case press anything.
    void SetUp() override {
        Escena::SetUp();
        con_nivel();
        arrancar({"--piloto", "--jornada=0", "--piloto_morir"});
        cuadros(30);
        j_ = nivel() ? nivel()->jugador.get() : nullptr;
        ASSERT_TRUE(j_);
        j_->position.x = 400;  // the middle of the room, enemies on the screen on both sides
        cuadros(60);
        ASSERT_TRUE(j_->en_suelo());
        pies_ = j_->position;
    }
    EnemigoQuieto* enemigo(eng::Vec2 pos, bool vuela = false) {
        auto e = std::make_unique<EnemigoQuieto>();
        e->vuela_ = vuela;
        e->position = pos;
        return nivel()->capa_actores->add_child(std::move(e));
    }
    // An enemy on the floor whose box's near edge is `hueco` + 7 px right of the feet.
    EnemigoQuieto* delante(double hueco) {
        return enemigo({pies_.x + static_cast<float>(hueco) + 7 + 9, pies_.y});
    }
    Jugador* j_ = nullptr;
    eng::Vec2 pies_;
};

TEST_F(PilotoPelea, ObjetivoPorPuntos) {
    struct Caso {
        const char* nombre;
        std::vector<std::pair<eng::Vec2, bool>> enemigos;  // offset from the feet; invulnerable
        int gana;                                            // index, -1 for none
    } casos[] = {
        {"el más cerca", {{{150, 0}, false}, {{60, 0}, false}}, 1},
        {"empate: el primero", {{{100, 0}, false}, {{100, 0}, false}}, 0},
        {"detrás, lejos: +160", {{{-120, 0}, false}, {{230, 0}, false}}, 1},
        {"detrás, cerca: sin castigo", {{{-50, 0}, false}, {{90, 0}, false}}, 0},
        {"invulnerable: +200", {{{40, 0}, true}, {{200, 0}, false}}, 1},
        {"más de 280 de hueco: nadie", {{{310, 0}, false}}, -1},
        {"más de 300 puntos: nadie", {{{270, -96}, false}}, -1},
        {"más de 48 bajo los pies: nadie", {{{60, 96}, false}}, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::vector<EnemigoQuieto*> es;
        for (const auto& [d, inv] : c.enemigos) {
            es.push_back(enemigo(pies_ + d));
            es.back()->invulnerable = inv;
        }
        const eng::Node* obj = piloto()->_objetivo(nivel(), j_, false, false);
        EXPECT_EQ(obj, c.gana < 0 ? nullptr : es[static_cast<size_t>(c.gana)]);
        for (EnemigoQuieto* e : es) e->parent()->remove_child(e).reset();
    }
}

TEST_F(PilotoPelea, UnEnemigoOlvidadoNoSeElige) {
    EnemigoQuieto* e = delante(40);
    Piloto* p = piloto();
    p->_olvidados[e->id()] = p->t + 5;
    EXPECT_EQ(p->_objetivo(nivel(), j_, false, false), nullptr);
    p->_olvidados[e->id()] = p->t - 0.1;  // the time is over
    EXPECT_EQ(p->_objetivo(nivel(), j_, false, false), e);
}

TEST_F(PilotoPelea, EscaleraDeArmas) {
    struct Caso {
        const char* nombre;
        double hueco;
        double alto = 0;          // px above the floor (a flier's centre for fliers)
        bool vuela = false;
        double aviso = -1;        // s of warning left, -1 for none
        int machetazos = 0;       // machete hits so far
        int hp = 12;
        Teclas teclas;
        int va;                   // the direction handed to the mover
    } casos[] = {
        {"machete y acércate", 25, 0, false, -1, 0, 12, {"ataque"}, 1},
        {"machete quieto", 10, 0, false, -1, 0, 12, {"ataque"}, 0},
        {"a la altura del látigo: entra", 60, 0, false, -1, 0, 12, {}, 1},
        {"tres machetazos: látigo", 60, 0, false, -1, 3, 12, {"latigo", "der"}, 0},
        {"poca vida: látigo", 60, 0, false, -1, 0, 2, {"latigo", "der"}, 0},
        {"aviso largo: golpea primero", 20, 0, false, 0.3, 0, 12, {"ataque"}, 0},
        {"aviso corto: quite", 40, 0, false, 0.1, 0, 12, {"quite", "izq"}, 0},
        {"aviso, ni cerca ni quite: atrás", 60, 0, false, 0.3, 0, 12, {}, -1},
        {"encima: latigazo arriba", 0, 100, true, -1, 0, 12, {"latigo", "arriba"}, 0},
        {"honda de frente", 200, 0, false, -1, 0, 12, {"sub"}, 0},
        {"lejos: ve", 320, 0, false, -1, 0, 12, {}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Piloto* p = piloto();
        p->aciertos.clear();
        p->aciertos["machete"] = c.machetazos;
        p->_china_t = -10;
        G.hp = c.hp;
        EnemigoQuieto* e = c.vuela ? enemigo({pies_.x + static_cast<float>(c.hueco), pies_.y - static_cast<float>(c.alto)}, true)
                                   : delante(c.hueco);
        if (c.aviso >= 0) {
            e->avisando = true;
            e->t = 0.35 - c.aviso;  // a skeleton warns for 0.35 s
        }
        piloto::Deseo desea;
        EXPECT_EQ(p->_pelear(nivel(), j_, e, desea), c.va);
        EXPECT_EQ(desea.lista(), c.teclas);
        e->parent()->remove_child(e).reset();
    }
}

// Every fourth stone is a blessed one, held for its charge, and only with faith to spend.
TEST_F(PilotoPelea, CadaCuartaPiedraBendita) {
    for (int fe : {1, 0}) {
        SCOPED_TRACE(fe);
        Piloto* p = piloto();
        G.fe = fe;
        p->_chinas = 0;
        p->_carga_t = -1;
        EnemigoQuieto* e = delante(200);
        std::vector<bool> cargas;
        for (int i = 0; i < 4; ++i) {
            p->_china_t = -10;
            piloto::Deseo desea;
            p->_pelear(nivel(), j_, e, desea);
            ASSERT_TRUE(desea.tiene("sub"));
            cargas.push_back(p->_carga_t >= 0);
        }
        EXPECT_EQ(cargas, (std::vector<bool>{false, false, false, fe >= 1}));
        e->parent()->remove_child(e).reset();
    }
}

}  // namespace

namespace {

// The ledge climb in a real room: an enemy out of reach on a ledge 128 px up (that no weapon
// hurts) is climbed to with a jump and a double jump from just off the ledge's end, once it has
// stood there 3 s; a climb that falls short counts a miss, and the third miss gives it up.
// Outside ambushes a fight without progress is dropped after 2 s, before any climb could start:
// the cases keep that watch at rest, as an ambush does (a climb is for ambush members).
class PilotoTrepa : public piloto_prueba::Escena {
protected:
    void cuadros_sin_olvido(int n) {
        for (int i = 0; i < n; ++i) {
            piloto()->_pelea_sin = 0;
            cuadros(1);
        }
    }
    EnemigoQuieto* arriba() {
        auto e = std::make_unique<EnemigoQuieto>();
        e->position = {480, 128};
        e->inmune_a = {"machete", "latigo", "china"};
        return nivel()->capa_actores->add_child(std::move(e));
    }
};

TEST_F(PilotoTrepa, SubeALaRepisaConDobleSalto) {
    con_nivel();
    arrancar({"--piloto", "--jornada=0", "--sala=3", "--todo", "--inmortal"});
    cuadros(2);
    ASSERT_TRUE(nivel());
    arriba();
    Jugador* j = nivel()->jugador.get();
    ASSERT_TRUE(j);
    for (int i = 0; i < 20 * 60 && con_prefijo("PILOTO trepa_fin").empty(); ++i) cuadros_sin_olvido(1);
    EXPECT_EQ(con_prefijo("PILOTO trepa techo"), std::vector<std::string>{"PILOTO trepa techo dy=-128"});
    const auto fin = con_prefijo("PILOTO trepa_fin");
    ASSERT_EQ(fin.size(), 1u);
    EXPECT_EQ(fin[0].rfind("PILOTO trepa_fin arriba=true ", 0), 0u) << fin[0];
    EXPECT_NEAR(j->position.y, 128, 6);
    EXPECT_GE(j->position.x, 384 - 7);
    EXPECT_GE(piloto()->usos["doble"], 1);
}

TEST_F(PilotoTrepa, SinDobleSaltoNoTrepa) {
    con_nivel();
    arrancar({"--piloto", "--jornada=0", "--sala=3", "--inmortal"});
    cuadros(2);
    ASSERT_TRUE(nivel());
    arriba();
    cuadros_sin_olvido(8 * 60);
    EXPECT_TRUE(con_prefijo("PILOTO trepa").empty());
}

TEST_F(PilotoTrepa, TresFallosYLoDeja) {
    con_nivel();
    arrancar({"--piloto", "--jornada=0", "--sala=3", "--todo", "--inmortal"});
    cuadros(2);
    ASSERT_TRUE(nivel());
    EnemigoQuieto* e = arriba();
    Piloto* p = piloto();
    cuadros(1);
    p->_trepa_obj = e->id();  // the record of this enemy, with its misses made
    p->_trepa_nodo = e;
    p->_trepa_fallos = 3;
    for (int i = 0; i < 10 * 60 && con_prefijo("PILOTO trepa_desiste").empty(); ++i) cuadros_sin_olvido(1);
    EXPECT_EQ(con_prefijo("PILOTO trepa_desiste"), std::vector<std::string>{"PILOTO trepa_desiste fallos=3"});
    EXPECT_GT(p->_trepa_veto[e->id()], p->t + Piloto::OLVIDO - 0.1);
    // Vetoed: no climb while the veto lasts.
    cuadros_sin_olvido(8 * 60);
    EXPECT_TRUE(con_prefijo("PILOTO trepa techo").empty());
}

}  // namespace

namespace {

// The song with a full meter: against a single enemy only in an ambush, against two anywhere;
// never again within 1.5 s, nor without the ability.
TEST_F(PilotoPelea, LaCoplaContraVariosOEnEmboscada) {
    struct Caso {
        const char* nombre;
        int enemigos;
        bool emb;
        bool todo;
        double desde;  // s since the last song
        bool canta;
    } casos[] = {
        {"uno solo", 1, false, true, 10, false},
        {"uno en emboscada", 1, true, true, 10, true},
        {"dos", 2, false, true, 10, true},
        {"dos, hace poco", 2, false, true, 1.0, false},
        {"dos, sin la copla", 2, false, false, 10, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Piloto* p = piloto();
        G.debug.todo = c.todo;
        G.copla = 100;
        p->_copla_ult = p->t - c.desde;
        std::vector<EnemigoQuieto*> es;
        for (int i = 0; i < c.enemigos; ++i) es.push_back(delante(30 + 40 * i));
        piloto::Deseo desea;
        EXPECT_EQ(p->_cantar_copla(nivel(), j_, c.emb, false, desea), c.canta);
        EXPECT_EQ(desea.tiene("copla"), c.canta);
        for (EnemigoQuieto* e : es) e->parent()->remove_child(e).reset();
    }
}

}  // namespace
