// The hero's whip in a real level: the level lends him its rings, tells the touch controls
// when one is in reach, and hands each pull and each strike to its narrations piece.
#include <gtest/gtest.h>

#include "game/nivel/ayuda_nivel.h"

namespace {

using nivel_prueba::Escena;

// The ring room: the hero at (80, 192), a ring cell centred at (176, 112).
constexpr eng::Vec2 ARGOLLA{176, 112};

struct RelatosGrabados : PiezaRelatos {
    explicit RelatosGrabados(std::vector<std::string>* a) : PiezaRelatos("relatos"), armas(a) {}
    std::vector<std::string>* armas;
    void arma_usada(const std::string& origen) override { armas->push_back(origen); }
};

struct TactilGrabado : eng::Node, ConMostrar, TactilNivel {
    TactilGrabado() : eng::Node("tactil") {}
    std::vector<bool> sogas;
    void mostrar(bool) override {}
    void contexto(bool soga, bool) override { sogas.push_back(soga); }
};

class ArmasNivel : public Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        eng::files::set_resource_root(std::string(EVA_TEST_DIR) + "/fixtures/nivel_latigo");
        componentes::registrar(comp::RELATOS, [this] { return std::make_unique<RelatosGrabados>(&armas_); });
    }
    void TearDown() override {
        G.main = {};
        main_.reset();
        Escena::TearDown();
    }
    // A root node that is not in the tree, holding only the touch controls.
    TactilGrabado* con_tactil() {
        main_ = std::make_unique<Main>();
        G.main = eng::Handle<Main>(main_.get());
        auto* t = arbol_->root()->add_child(std::make_unique<TactilGrabado>());
        main_->tactil = t->handle();
        return t;
    }
    std::vector<std::string> armas_;
    std::unique_ptr<Main> main_;
};

TEST_F(ArmasNivel, TheRingInReachReachesTheTouchControlsAndThePullTheNarrations) {
    TactilGrabado* t = con_tactil();
    abrir();
    ASSERT_EQ(nivel_->argollas(), std::vector<eng::Vec2>{ARGOLLA});
    ASSERT_GE(hasta([&] { return heroe()->en_suelo(); }), 0);
    cuadros(2);
    ASSERT_FALSE(t->sogas.empty());
    EXPECT_TRUE(t->sogas.back());
    EXPECT_EQ(heroe()->argolla_objetivo(), std::optional<eng::Vec2>(ARGOLLA));
    cuadro([] { eng::Input::get().action_press("latigo"); });
    eng::Input::get().action_release("latigo");
    EXPECT_EQ(heroe()->modo, Modo::jalon);
    EXPECT_EQ(armas_, std::vector<std::string>{"jalon"});
    // Resting, the ring is out of reach: the controls hear of it, and a press strikes.
    cuadros(30);
    EXPECT_FALSE(t->sogas.back());
    ASSERT_GE(hasta([&] { return heroe()->en_suelo(); }), 0);
    cuadro([] { eng::Input::get().action_press("latigo"); });
    eng::Input::get().action_release("latigo");
    EXPECT_EQ(heroe()->_atq, "latigo");
    cuadros(25);
    EXPECT_EQ(armas_, (std::vector<std::string>{"jalon", "latigo"}));
}

}  // namespace
