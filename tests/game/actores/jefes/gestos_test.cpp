// The final gestures of the fireball and the axeman on the bench, where the strips are missing
// (the placeholder boxes stand in): the props they leave, where, and how the bosses end up.
#include <gtest/gtest.h>

#include <string>

#include "actores/jefes/candileja.h"
#include "actores/jefes/hachador.h"
#include "game/actores/jefes/escena_jefes.h"

namespace {

using namespace jefes_prueba;
using namespace jefes_prueba::arena_banco;

template <class T>
T* hijo_de(eng::Node* padre) {
    for (const auto& n : padre->children())
        if (auto* t = dynamic_cast<T*>(n.get()); t && !n->is_queued_for_deletion()) return t;
    return nullptr;
}

class Gestos : public BancoJefes {
protected:
    // Kills the boss and runs the defeat to its end (the level's victory follows).
    void matar(Jefe* b) {
        ASSERT_TRUE(b->recibir(9999, 1, "machete"));
        EXPECT_GT(hasta([&] { return nivel_->estado == "victoria"; }, 60), 0);
        cuadros(60 * 8);
    }
};

TEST_F(Gestos, LaBolaSeVuelveLaMechaDeUnCandil) {
    auto* c = abrir_jefe<Candileja>(2, "candileja", 200);
    ASSERT_TRUE(c);
    matar(c);
    eng::Node* capa = nivel_->capa_actores;
    auto* candil = hijo_de<Candil>(capa);
    ASSERT_TRUE(candil);
    // On the floor under the boss mark (inside the gesture's margins), twice its size, lit.
    EXPECT_EQ(candil->position, eng::Vec2(MARCA_X, SUELO));
    EXPECT_EQ(candil->scale, eng::Vec2(2, 2));
    EXPECT_FLOAT_EQ(candil->modulate.a, 1);
    // The ball stands on the wick, (5, -9) from the lamp at twice the size, its sprite hidden.
    EXPECT_EQ(c->position, eng::Vec2(MARCA_X + 10, SUELO - 18));
    EXPECT_FALSE(c->spr->visible);
    auto* letrero = hijo_de<Letrero>(capa);
    ASSERT_TRUE(letrero);
    EXPECT_EQ(letrero->texto, "Luz para el que camina");
    EXPECT_EQ(letrero->position, eng::Vec2(MARCA_X + 10, SUELO - 48));
    EXPECT_EQ(letrero->z_index, candil->z_index + 1);
    EXPECT_DOUBLE_EQ(letrero->reloj, Letrero::FUNDIDO);
}

TEST_F(Gestos, ElHachadorClavaElHachaYSePersigna) {
    auto* h = abrir_jefe<Hachador>(3, "hachador", 300);
    ASSERT_TRUE(h);
    matar(h);
    ASSERT_EQ(h->dir, -1);  // facing the hero on his left; no step aside was needed
    eng::Node* capa = nivel_->capa_actores;
    // Without art the frame is the box of his size: the blade 0.31 of 56 px ahead of him.
    auto* hacha = hijo_de<HachaClavada>(capa);
    ASSERT_TRUE(hacha);
    EXPECT_NEAR(hacha->position.x, MARCA_X - 0.31f * 56, 1e-3);
    EXPECT_FLOAT_EQ(hacha->position.y, SUELO);
    EXPECT_FLOAT_EQ(hacha->scale.x, -1);
    // No cut of the missing art: his sprite stays, on frame 0.
    EXPECT_TRUE(h->spr->visible);
    EXPECT_EQ(h->_cuadro, 0);
    EXPECT_FALSE(hijo_de<PiezaJefe>(h));
    auto* cruz = hijo_de<Cruz>(capa);
    ASSERT_TRUE(cruz);
    EXPECT_NEAR(cruz->position.x, MARCA_X - 0.05f * 56, 1e-3);
    EXPECT_NEAR(cruz->frente.y, -0.7f * 92, 1e-3);
    EXPECT_NEAR(cruz->pecho.y, -0.48f * 92, 1e-3);
    EXPECT_NEAR(cruz->hombro, 0.09 * 56, 1e-6);
    EXPECT_DOUBLE_EQ(cruz->k, 1);
    EXPECT_NEAR(cruz->modulate.a, 0, 1e-4);
    EXPECT_NEAR(h->modulate.r, 0.85f, 1e-4);
    EXPECT_NEAR(h->modulate.b, 0.95f, 1e-4);
    EXPECT_NEAR(h->modulate.a, 0.8f, 1e-4);
}

TEST(CruzDibujo, LaManoTrazaElPaloYLuegoElTravesano) {
    Cruz c;
    c.frente = {0, -70};
    c.pecho = {0, -50};
    c.hombro = 10;
    struct Caso {
        double k;
        eng::Vec2 mano;
    } casos[] = {{0, {0, -70}}, {0.25, {0, -60}}, {0.5, {0, -50}}, {0.75, {0, -60}}, {1, {10, -60}}};
    // At 0.75 the crossbar is half drawn, from the left shoulder: the hand is at its middle.
    for (const Caso& k : casos) {
        c.k = k.k;
        EXPECT_EQ(c.mano(), k.mano) << k.k;
    }
}

TEST(SombraTronco, CreceYSeOscureceHastaQueCaeElTronco) {
    Sombra s(0.8);
    EXPECT_DOUBLE_EQ(s.medio_ancho(), 8);
    s.edad = 0.4;
    EXPECT_DOUBLE_EQ(s.medio_ancho(), 15);
    s.edad = 2.0;
    EXPECT_DOUBLE_EQ(s.medio_ancho(), 22);
}

}  // namespace
