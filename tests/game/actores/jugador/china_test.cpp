// The sub-weapons and the slingshot on fixture rooms stepped at 1/60 s: faith costs and when
// they are paid, the limit of own projectiles, the abilities that make each weapon available,
// plain and blessed stones from the key and from the finger, the aim, the preview and the blue
// flame.
#include <gtest/gtest.h>

#include "actores/objetos/config.h"
#include "game/actores/jugador/escena_jugador.h"

using namespace jug_prueba;

namespace {

std::string dibujo_de(const eng::Json& c) { return c.value("dibujo", std::string()); }
eng::Vec2 vel_de(const eng::Json& c) { return conf::vec2(c, "vel").value_or(eng::Vec2{}); }

void tiro_propio(Escena& e) {
    auto t = std::make_unique<Tiro>();
    t->c = {{"jugador", true}, {"vida", 60.0}, {"pos", conf::de(eng::Vec2{50, 20})}};
    e.nivel->capa_tiros->add_child(std::move(t));
}

}  // namespace

TEST(JugadorChina, AbilitiesMakeEachSubWeaponAvailable) {
    struct Caso {
        const char* sub;
        int superadas;  // days won: "doble", "agua", "cobija", "cruz", ... "daga" is the seventh
        const char* efectiva;
    };
    const Caso casos[] = {
        {"china", 0, "china"},     {"cuchillo", 0, "cuchillo"}, {"agua", 1, "china"}, {"agua", 2, "agua"},
        {"cruz", 3, "china"},      {"cruz", 4, "cruz"},         {"daga", 6, "china"}, {"daga", 7, "daga"},
        {"honda", 9, "china"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.sub) + " " + std::to_string(k.superadas));
        G.reiniciar();
        G.superadas = k.superadas;
        G.sub = k.sub;
        EXPECT_EQ(Jugador::sub_efectiva(), k.efectiva);
    }
    G.reiniciar();
}

TEST(JugadorChina, ThrownWeaponsPayTheirFaithWhenTheyLeaveTheHand) {
    struct Caso {
        const char* sub;
        int costo;
        int tiros;
        const char* dibujo;
        eng::Vec2 vel;  // of the first, facing right
        const char* sonido;
    };
    const Caso casos[] = {
        {"cuchillo", 1, 1, "cuchillo", {330, 0}, "knife"},
        {"agua", 2, 1, "agua", {150, -250}, "holy_water"},
        {"cruz", 3, 1, "cruz", {270, 0}, "cross"},
        {"daga", 2, 3, "daga", {340 * 0.975897f, -340 * 0.218230f}, "knife"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.sub);
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        G.superadas = 9;
        G.sub = k.sub;
        G.fe = 5;
        e.tocar("sub");
        EXPECT_EQ(e.j->_atq, "lanzar");
        e.paso(2);  // 0.05 s: still in the hand
        EXPECT_EQ(G.fe, 5);
        EXPECT_TRUE(e.nivel->disparos.empty());
        e.paso(1);  // 0.067 s: gone
        EXPECT_EQ(G.fe, 5 - k.costo);
        ASSERT_EQ(e.nivel->disparos.size(), static_cast<size_t>(k.tiros));
        const eng::Json& c = e.nivel->disparos.front();
        EXPECT_EQ(dibujo_de(c), k.dibujo);
        EXPECT_TRUE(c.value("jugador", false));
        EXPECT_NEAR(vel_de(c).x, k.vel.x, 0.01);
        EXPECT_NEAR(vel_de(c).y, k.vel.y, 0.01);
        EXPECT_EQ(conf::vec2(c, "pos").value_or(eng::Vec2{}), (eng::Vec2{316, 158}));
        EXPECT_EQ(e.oidos_de(k.sonido), 1);
        e.paso(10);  // the pose is over at 0.22 s
        EXPECT_TRUE(e.j->_atq.empty());
        EXPECT_EQ(G.fe, 5 - k.costo);
    }
}

TEST(JugadorChina, ACutThrowCostsNothing) {
    Escena e("llano");
    ASSERT_TRUE(e.asentar());
    G.sub = "cuchillo";
    G.fe = 3;
    e.tocar("sub");
    e.paso(1);
    ASSERT_TRUE(e.j->herir(1, 250));
    e.paso(30);
    EXPECT_EQ(G.fe, 3);
    EXPECT_TRUE(e.nivel->disparos.empty());
}

TEST(JugadorChina, RefusalsForFaithAndForRoom) {
    struct Caso {
        const char* sub;
        int fe;
        int vivos;  // own projectiles already alive
        bool sale;
        bool falta_fe;
    };
    const Caso casos[] = {
        {"agua", 1, 0, false, true},     {"cuchillo", 1, 2, true, false}, {"cuchillo", 5, 3, false, false},
        {"daga", 5, 1, false, false},    {"daga", 5, 0, true, false},     {"china", 0, 3, false, false},
        {"china", 0, 2, true, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.sub) + " fe " + std::to_string(k.fe) + " alive " + std::to_string(k.vivos));
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        G.superadas = 9;
        G.sub = k.sub;
        G.fe = k.fe;
        for (int i = 0; i < k.vivos; ++i) tiro_propio(e);
        e.paso();
        ASSERT_EQ(e.tiros_vivos(), k.vivos);
        e.tocar("sub");
        e.paso(5);
        EXPECT_EQ(!e.nivel->disparos.empty(), k.sale);
        EXPECT_EQ(e.nivel->avisos, k.falta_fe ? std::vector<std::string>{"Falta fe"} : std::vector<std::string>{});
        if (!k.sale) {
            EXPECT_EQ(G.fe, k.fe);
            EXPECT_EQ(e.oidos_de("select"), 1);
        }
    }
}

TEST(JugadorChina, ChangingSubWeaponsCyclesTheAvailableOnes) {
    Escena e("llano");
    ASSERT_TRUE(e.asentar());
    G.sub = "china";
    e.tocar("cambiar");
    EXPECT_EQ(G.sub, "cuchillo");
    e.paso();
    e.tocar("cambiar");
    EXPECT_EQ(G.sub, "china");
    EXPECT_EQ(e.nivel->avisos, (std::vector<std::string>{"Cuchillo", "China"}));
    // A chosen one that is not in the list: the first.
    G.sub = "cruz";
    e.paso();
    e.tocar("cambiar");
    EXPECT_EQ(G.sub, "china");
}

TEST(JugadorChina, KeyboardTapHoldAndRelease) {
    // A tap: one plain stone at once, straight ahead, and its 0.4 s recharge.
    Escena e("llano");
    ASSERT_TRUE(e.asentar());
    G.fe = 2;
    e.tocar("sub");
    ASSERT_EQ(e.nivel->disparos.size(), 1u);
    const eng::Json& c = e.nivel->disparos[0];
    EXPECT_EQ(dibujo_de(c), "piedra");
    EXPECT_EQ(vel_de(c), (eng::Vec2{380, 0}));
    EXPECT_EQ(conf::vec2(c, "pos").value_or(eng::Vec2{}), (eng::Vec2{318, 156}));
    EXPECT_EQ(c.value("origen", ""), "china");
    EXPECT_EQ(c.value("radio_golpe", 0.0), Jugador::RADIO_GOLPE_CHINA);
    EXPECT_EQ(e.j->pose_china(), "china");
    EXPECT_NEAR(e.j->_china_recarga, Jugador::CHINA_RECARGA, 1e-9);
    // A second tap 0.2 s later: refused, silently.
    e.paso(11);
    e.tocar("sub");
    EXPECT_EQ(e.nivel->disparos.size(), 1u);
    EXPECT_EQ(e.oidos_de("select"), 0);
    // Held 0.4 s and let go: nothing more.
    e.paso(20);
    e.pulsar("sub");
    e.paso(24);
    e.soltar("sub");
    e.paso(2);
    EXPECT_EQ(e.nivel->disparos.size(), 2u);  // the press's own plain stone only
    EXPECT_EQ(G.fe, 2);
    // Held 0.5 s: a blessed stone on release, for one faith.
    e.paso(30);
    e.pulsar("sub");
    e.paso(30);
    EXPECT_NEAR(e.j->carga_china(), 1.0, 1e-9);
    e.soltar("sub");
    e.paso();
    ASSERT_EQ(e.nivel->disparos.size(), 4u);
    const eng::Json& b = e.nivel->disparos[3];
    EXPECT_EQ(dibujo_de(b), "piedra_bendita");
    EXPECT_EQ(b.value("dmg", 0), 3);
    EXPECT_TRUE(b.value("atraviesa", false));
    EXPECT_FALSE(b.contains("radio_golpe"));
    EXPECT_EQ(G.fe, 1);
    EXPECT_EQ(e.j->benditas_en_vuelo(), 1u);
}

TEST(JugadorChina, BlessedWithoutFaithIsAPlainStone) {
    Escena e("llano");
    ASSERT_TRUE(e.asentar());
    G.fe = 0;
    e.pulsar("sub");
    e.paso(31);
    e.soltar("sub");
    e.paso();
    ASSERT_EQ(e.nivel->disparos.size(), 2u);
    EXPECT_EQ(dibujo_de(e.nivel->disparos[1]), "piedra");
    EXPECT_EQ(e.nivel->avisos, std::vector<std::string>{"Falta fe"});
    EXPECT_NEAR(e.j->_china_recarga, Jugador::CHINA_RECARGA, 1e-9);
}

TEST(JugadorChina, AimByKeys) {
    struct Caso {
        std::vector<const char*> teclas;
        eng::Vec2 vel;
        eng::Vec2 desde;  // from the feet
        const char* pose;
    };
    const Caso casos[] = {
        {{}, {380, 0}, {14, -36}, "china"},
        {{"arriba"}, {0, -380}, {4, -60}, "china_arriba"},
        {{"arriba", "der"}, {269, -269}, {12, -50}, "china_arriba"},
        {{"arriba", "izq"}, {-269, -269}, {-12, -50}, "china_arriba"},
    };
    for (const Caso& k : casos) {
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        const eng::Vec2 pies = e.j->position;
        for (const char* t : k.teclas) e.pulsar(t);
        e.tocar("sub");
        ASSERT_EQ(e.nivel->disparos.size(), 1u);
        const eng::Vec2 v = vel_de(e.nivel->disparos[0]);
        EXPECT_NEAR(v.x, k.vel.x, 0.5);
        EXPECT_NEAR(v.y, k.vel.y, 0.5);
        EXPECT_EQ(conf::vec2(e.nivel->disparos[0], "pos").value_or(eng::Vec2{}), pies + k.desde);
        EXPECT_EQ(e.j->pose_china(), k.pose);
    }
}

TEST(JugadorChina, TouchTapHoldAndCut) {
    // A quick tap: one plain stone on release.
    {
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        e.j->china_apuntar({});
        e.paso(3);
        EXPECT_TRUE(e.nivel->disparos.empty());
        e.j->china_soltar();
        ASSERT_EQ(e.nivel->disparos.size(), 1u);
        EXPECT_EQ(dibujo_de(e.nivel->disparos[0]), "piedra");
        // Another release within the recharge: a soft "select".
        e.j->china_apuntar({});
        e.paso(3);
        e.j->china_soltar();
        EXPECT_EQ(e.nivel->disparos.size(), 1u);
        EXPECT_EQ(e.oidos_de("select"), 1);
    }
    // Held 0.5 s: blessed.
    {
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        G.fe = 1;
        e.j->china_apuntar({});
        e.paso(30);
        EXPECT_NEAR(e.j->carga_china(), 1.0, 1e-9);
        e.j->china_soltar();
        ASSERT_EQ(e.nivel->disparos.size(), 1u);
        EXPECT_EQ(dibujo_de(e.nivel->disparos[0]), "piedra_bendita");
        EXPECT_EQ(G.fe, 0);
    }
    // A hit while aiming cuts it; lifting the finger then shoots nothing, and the aim waits.
    {
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        e.j->china_apuntar({1, 0});
        e.paso(10);
        ASSERT_TRUE(e.j->herir(1, 250));
        EXPECT_FALSE(e.j->apuntando());
        e.j->china_apuntar({1, 0});  // ignored until the finger lifts
        EXPECT_EQ(e.j->carga_china(), 0.0);
        e.paso(40);
        e.j->china_soltar();
        EXPECT_TRUE(e.nivel->disparos.empty());
    }
    // Cancelled: no shot. Refused with another sub-weapon chosen.
    {
        Escena e("llano");
        ASSERT_TRUE(e.asentar());
        e.j->china_apuntar({});
        e.paso(5);
        e.j->china_cancelar();
        e.j->china_soltar();
        EXPECT_TRUE(e.nivel->disparos.empty());
        G.sub = "cuchillo";
        e.j->china_apuntar({});
        EXPECT_FALSE(e.j->apuntando());
    }
}

TEST(JugadorChina, TouchAimHasFourDirections) {
    struct Caso {
        eng::Vec2 dedo;
        bool en_aire;
        eng::Vec2 vel;
    };
    const Caso casos[] = {
        {{0.3f, 1}, false, {380, 0}},        // down on the floor: straight ahead
        {{0.3f, 1}, true, {269, 269}},       // down in the air: diagonal down
        {{1, -1}, false, {269, -269}},       // slightly up: diagonal up
        {{0, -1}, false, {0, -380}},         // straight up
        {{-1, 0}, false, {-380, 0}},         // behind: he turns
        {{-1, -0.05f}, true, {-380, 0}},     // nearly level
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::to_string(k.dedo.x) + "," + std::to_string(k.dedo.y) + (k.en_aire ? " air" : ""));
        Escena e("llano", k.en_aire ? std::optional<eng::Vec2>(eng::Vec2{304, 60}) : std::nullopt);
        if (!k.en_aire) {
            ASSERT_TRUE(e.asentar());
        }
        e.j->china_apuntar({});
        e.j->china_apuntar(k.dedo);
        e.paso();
        e.j->china_soltar();
        ASSERT_EQ(e.nivel->disparos.size(), 1u);
        const eng::Vec2 v = vel_de(e.nivel->disparos[0]);
        EXPECT_NEAR(v.x, k.vel.x, 0.5);
        EXPECT_NEAR(v.y, k.vel.y, 0.5);
    }
}

TEST(JugadorChina, PreviewStopsBeforeTheWall) {
    // Open floor: all ten dots, the first 0.06 s of flight from the hand.
    {
        Escena e("llano", eng::Vec2{100, 192});
        ASSERT_TRUE(e.asentar());
        e.j->china_apuntar({});
        e.paso();
        ASSERT_EQ(e.j->puntos_apunte().size(), static_cast<size_t>(Jugador::APUNTE_PUNTOS));
        // From (114, 156): 380 x 0.06 = 22.8 ahead, 90 x 0.06² / 2 = 0.162 down.
        EXPECT_NEAR(e.j->puntos_apunte()[0].x, 136.8, 1e-3);
        EXPECT_NEAR(e.j->puntos_apunte()[0].y, 156.162, 1e-3);
        e.j->china_cancelar();
        e.paso();
        EXPECT_TRUE(e.j->puntos_apunte().empty());
    }
    // A wall at x = 384, from (318, 156): dots at 340.8 and 363.6; the next would cross it.
    {
        Escena e("muro", eng::Vec2{304, 192});
        ASSERT_TRUE(e.asentar());
        e.j->china_apuntar({});
        e.paso();
        EXPECT_EQ(e.j->puntos_apunte().size(), 2u);
    }
}

TEST(JugadorChina, BlessedStoneStopsPiercingAfterAnEnemyAndLeavesABlueFlame) {
    struct Caso {
        bool visible;
        size_t llamas;
    };
    for (const Caso k : {Caso{true, 1}, Caso{false, 0}}) {
        SCOPED_TRACE(k.visible ? "on screen" : "off screen");
        Escena e("muro", eng::Vec2{304, 192});
        ASSERT_TRUE(e.asentar());
        e.nivel->visible = k.visible;
        G.fe = 3;
        e.j->china_apuntar({});
        e.paso(30);
        e.j->china_soltar();
        ASSERT_EQ(e.j->benditas_en_vuelo(), 1u);
        auto* tiro = dynamic_cast<Tiro*>(e.nivel->capa_tiros->children().back().get());
        ASSERT_NE(tiro, nullptr);
        e.paso();
        EXPECT_TRUE(tiro->_atraviesa);
        EnemigoFalso* en = e.enemigo({0, 0, 1, 1});
        tiro->_ya.push_back(en);
        e.paso();
        EXPECT_FALSE(tiro->_atraviesa);
        // It flies into the wall at x = 384; the flame stands on the floor below its end.
        for (int i = 0; i < 60 && e.j->benditas_en_vuelo() > 0; ++i) e.paso();
        EXPECT_EQ(e.j->benditas_en_vuelo(), 0u);
        ASSERT_EQ(e.nivel->peligros.size(), k.llamas);
        if (k.llamas) {
            const eng::Json& p = e.nivel->peligros[0];
            const eng::Rect2 r = conf::rect(p, "rect").value_or(eng::Rect2{});
            EXPECT_EQ(r.pos.y, 176);
            EXPECT_EQ(r.size, (eng::Vec2{18, 16}));
            EXPECT_GT(r.pos.x, 340);
            EXPECT_LT(r.pos.x, 384);
            EXPECT_EQ(p.value("dibujo", ""), "pilar_fuego");
            EXPECT_EQ(p.value("tic", 0.0), 0.3);
            EXPECT_TRUE(p.value("jugador", false));
        }
    }
}
