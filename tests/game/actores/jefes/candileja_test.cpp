// The fireball's rules: where it rests and spits from, the bounce in its box of travel, the size
// that follows its health, and the phrase of the lamp's sign.
#include <gtest/gtest.h>

#include "actores/jefes/candileja.h"
#include "engine/util/json.h"

namespace {

// An arena from x 32 to 800 and y 32 to 288 (the floor): the travel box runs from x 72 to 760
// (half the ball and 8 px from each wall), its middle at 416; the high line is y 88, the low 250.
class CandilejaGeometria : public ::testing::Test {
protected:
    void SetUp() override {
        // The travel limits derive from arena and tam, so changing either here shifts the expected
        // numbers in the tests below. The arena's bottom, 32 + 256, has to agree with suelo_y.
        bola.arena = {32, 32, 768, 256};
        bola.suelo_y = 288;
        bola.tam = {64, 64};
        bola.flota = true;
    }
    // gtest builds a new fixture for each test, so a test may move the ball or replace its arena
    // without affecting the others.
    Candileja bola;
};

// The two heights are not symmetric: the high line is 56 px under the arena's top, the low one 38
// px above the floor.
TEST_F(CandilejaGeometria, LineasDeViaje) {
    EXPECT_DOUBLE_EQ(bola.x_izq(), 72);
    EXPECT_DOUBLE_EQ(bola.x_der(), 760);
    EXPECT_DOUBLE_EQ(bola.y_alto(), 88);
    EXPECT_DOUBLE_EQ(bola.y_bajo(), 250);
}

// The rule is a distance of 72 px from the hero: closer than that, the resting place becomes 80 px
// from him towards the middle (416), so 330 gives 410 and 700 gives 620. With a_un_lado the
// candidate is first set 24 px inside the wall on the hero's half, 96 or 736, and then the same
// rule applies: a hero at 120 is 24 px from 96, which gives 200.
TEST_F(CandilejaGeometria, NuncaDescansaACuarentaPasosDelHeroe) {
    struct Caso {
        const char* que;
        float bola_x;
        double heroe;
        bool a_un_lado;
        double x;
    } casos[] = {
        {"lejos de el: donde esta", 300, 600, false, 300},
        {"encima de el, a la izquierda del centro: 80 px hacia el centro", 300, 330, false, 410},
        {"encima de el, a la derecha del centro", 720, 700, false, 620},
        {"fuera de la caja: vuelve a ella", 20, 600, false, 72},
        {"a un lado: la pared del lado del heroe", 500, 200, true, 96},
        {"a un lado, con el heroe en esa pared", 500, 120, true, 200},
        {"a un lado, pared derecha con el heroe alli", 300, 740, true, 660},
        {"a un lado, pared derecha lejos de el", 300, 600, true, 736},
        {"a 71 px todavia es cerca", 300, 371, false, 451},
        {"a 72 px ya no", 300, 372, false, 300},
    };
    for (const Caso& c : casos) {
        // The ball is shared by all rows, so its x is set again for each one; the height stays at
        // 150 throughout.
        bola.position = {c.bola_x, 150};
        EXPECT_DOUBLE_EQ(bola.x_descanso(c.heroe, c.a_un_lado), c.x) << c.que;
    }
}

// The hero's side of the middle picks the sign: 600 - 170 = 430, 200 + 170 = 370. A hero exactly
// on the middle, 416, counts as the right half and gives 246.
TEST_F(CandilejaGeometria, EscupeA170PxDelHeroeHaciaElCentro) {
    struct Caso {
        double heroe, x;
    } casos[] = {{600, 430}, {416, 246}, {200, 370}, {750, 580}, {700, 530}, {60, 230}, {10, 180}};
    for (const Caso& c : casos) EXPECT_DOUBLE_EQ(bola.x_escupitajo(c.heroe), c.x) << c.heroe;
    // In a narrow arena the spot stays in the box.
    bola.arena = {0, 0, 200, 256};
    // The box is now x 40 to 160 with its middle at 100, so 100 - 170 = -70 is held at the left
    // limit, 40.
    EXPECT_DOUBLE_EQ(bola.x_escupitajo(100), 40);
}

TEST(CandilejaRebote, ReflejaEnLaCajaYDiceDondeDio) {
    struct Caso {
        const char* que;
        eng::Vec2 pos, vel;
        eng::Vec2 pos2, vel2;
        bool pared, suelo, techo;
    } casos[] = {
        {"libre", {100, 100}, {120, 60}, {102, 101}, {120, 60}, false, false, false},
        {"pared derecha", {199, 100}, {120, 60}, {200, 101}, {-120, 60}, true, false, false},
        {"pared izquierda", {0.5f, 100}, {-120, 60}, {0, 101}, {120, 60}, true, false, false},
        {"suelo", {100, 149.5f}, {120, 60}, {102, 150}, {120, -60}, false, true, false},
        {"techo", {100, 50.5f}, {120, -60}, {102, 50}, {120, 60}, false, false, true},
        {"esquina", {199.5f, 149.5f}, {120, 60}, {200, 150}, {-120, -60}, true, true, false},
    };
    for (const Caso& c : casos) {
        // One step of 1/60 s moves 120 px/s by 2 px and 60 px/s by 1 px. A ball at 199 would reach
        // 201: it is put on the limit, 200, and the extra pixel is dropped, not mirrored back to
        // 199.
        const auto r = Candileja::rebotar(c.pos, c.vel, 1.0 / 60, 0, 200, 50, 150);
        EXPECT_NEAR(r.pos.x, c.pos2.x, 1e-4) << c.que;
        EXPECT_NEAR(r.pos.y, c.pos2.y, 1e-4) << c.que;
        // A bounce only flips a component's sign, so the speed can be compared exactly, while
        // positions need a tolerance for the float step.
        EXPECT_EQ(r.vel, c.vel2) << c.que;
        EXPECT_EQ(r.pared, c.pared) << c.que;
        EXPECT_EQ(r.suelo, c.suelo) << c.que;
        EXPECT_EQ(r.techo, c.techo) << c.que;
    }
}

TEST(CandilejaTamano, EncogeConLaVida) {
    EXPECT_DOUBLE_EQ(Candileja::escala_por_vida(150, 150), 1.0);
    // The scale falls linearly by 0.18 over the whole health bar: at half health, 1 - 0.18 x 0.5 =
    // 0.91.
    EXPECT_DOUBLE_EQ(Candileja::escala_por_vida(75, 150), 0.91);
    EXPECT_DOUBLE_EQ(Candileja::escala_por_vida(0, 150), 0.82);
    // A maximum of zero gives full size, with no division by it.
    EXPECT_DOUBLE_EQ(Candileja::escala_por_vida(5, 0), 1.0);
}

TEST(CandilejaLetrero, LaFraseEntreComillas) {
    using J = eng::Json;
    struct Caso {
        const char* que;
        J lineas;
        std::string frase;
    } casos[] = {
        {"registro con texto", J::array({J{{"quien", "Evaristeo"}, {"texto", "Dice: \"Aqui hay luz\"."}}}), "Aqui hay luz"},
        {"texto suelto, un punto final dentro", J::array({"\"Pase, pues.\" dijo"}), "Pase, pues"},
        {"solo un punto se quita", J::array({"\"Espere..\""}), "Espere."},
        {"la primera linea que tiene una", J::array({"Nada aqui.", J{{"texto", "\"Uno\" y \"Dos\""}}, "\"Tres\""}), "Uno"},
        {"comillas vacias no cuentan", J::array({"Vacio: \"\" aqui", "\"Luego\""}), "Luego"},
        {"una sola comilla no cuenta", J::array({"Abre \" y no cierra"}), "Pase adelante"},
        {"comillas tipograficas no cuentan", J::array({"\u201cHola\u201d"}), "Pase adelante"},
        {"sin comillas", J::array({"Cerre mi puerta."}), "Pase adelante"},
        {"no es una lista", J{{"texto", "\"X\""}}, "Pase adelante"},
        {"nada", J(), "Pase adelante"},
    };
    // Lines are tried in order, and the first non-empty phrase between straight quotes wins, less
    // one final full stop; input that yields none gives the default phrase.
    for (const Caso& c : casos) EXPECT_EQ(Candileja::pase_adelante(c.lineas), c.frase) << c.que;
}

TEST(CandilejaCandil, ElMapaDibujaLaLamparaYSuMecha) {
    int pintados = 0;
    for (const char* fila : Candil::MAPA) {
        ASSERT_EQ(std::string(fila).size(), 15u);
        // Transparent cells add nothing, so the total counts drawn cells only; swapping one opaque
        // colour for another leaves it unchanged.
        for (const char* p = fila; *p; ++p) pintados += Candil::color_de(*p).a > 0 ? 1 : 0;
    }
    EXPECT_EQ(pintados, 78);
    // The wick is the dark pair at the top right.
    EXPECT_EQ(Candil::MAPA[0][12], 'M');
    EXPECT_EQ(Candil::color_de('.').a, 0);
}

}  // namespace
