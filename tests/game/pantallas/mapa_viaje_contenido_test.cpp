// The travel map over the game's own route and outline: for every place selected, at every
// progress, with and without a phone's side margins, no day label covers another label or a
// place's mark or leaves the map, and the state's name, when shown, covers none of them either;
// the neighbours' names stay inside the map, clear of each other and of every label.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas_drawer.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "game/nucleo/ayuda.h"
#include "game/ui/lienzo_prueba.h"
#include "pantallas/mapa_pais.h"
#include "pantallas/mapa_viaje.h"

namespace {

using eng::Rect2;

class MapaDelJuego : public prueba::Escena {
protected:
    // The game's root must be set before the caches are forgotten and before arrancar builds the
    // screen, so that the route and outline come from the game's own data. raiz_vieja_ keeps the
    // earlier root for TearDown.
    void SetUp() override {
        Escena::SetUp();
        raiz_vieja_ = eng::files::resource_root();
        eng::files::set_resource_root(std::string(EVA_TEST_DIR) + "/..");
        mapa_viaje::_olvidar();
        componentes::registrar("pantallas/mapa_viaje", [] { return std::make_unique<MapaViaje>(); });
        con_componentes({"pantallas/titulo"});
        eng::set_warnings_quiet(true);
    }
    // The scene is taken down while the game's root still holds. The caches are forgotten after
    // that, so nothing the scene loaded reaches the next test.
    void TearDown() override {
        eng::set_warnings_quiet(false);
        Escena::TearDown();
        mapa_viaje::_olvidar();
        eng::files::set_resource_root(raiz_vieja_);
    }
    std::string raiz_vieja_;
};

// Touching the border counts as inside: a label whose right side equals the map's right side
// passes.
bool dentro(const Rect2& a, const Rect2& m) {
    return a.left() >= m.left() && a.top() >= m.top() && a.right() <= m.right() && a.bottom() <= m.bottom();
}

TEST_F(MapaDelJuego, LabelsNeverOverlapNorLeaveTheMap) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no offscreen renderer";
    arrancar({"--pantalla=mapa"});
    cuadros(20);
    auto* m = dynamic_cast<MapaViaje*>(main_->actual.get());
    ASSERT_TRUE(m);
    ASSERT_EQ(m->_puntos.size(), 10u) << "the route of the ten days";
    int estados = 0;
    // The second margin narrows the map by 44 px at each side and 10 at one end, which leaves the
    // labels less room than the first.
    for (const Margenes margen : {Margenes{}, Margenes{44, 0, 44, 10}}) {
        G.margen_prueba = margen;
        for (int superadas : {0, 3, 10}) {
            G.superadas = superadas;
            for (int sel = 0; sel < 10; ++sel) {
                SCOPED_TRACE(::testing::Message()
                             << "margin " << margen.izq << ", " << superadas << " won, place " << sel);
                m->_sel = sel;
                eng::CanvasDrawer d;
                // The label boxes are read only after this draw, so they belong to the margin,
                // progress and selection just set. Reading them earlier would check the previous
                // combination again.
                ui_prueba::dibujar(640, 360, [&](eng::Canvas& c) { d.draw(*arbol_, c, {640, 360}, nullptr); });
                const std::vector<Rect2> lugares = MapaViaje::cuadros_de(m->_lugares);
                ASSERT_EQ(m->_rotulos.size(), 10u);
                std::vector<Rect2> rotulos = m->_rotulos;
                // The state's name is optional, and it is added after the ten day labels: in the
                // messages below, label 10 is the state's name and 0 to 9 are the days.
                if (m->_rotulo_estado) {
                    rotulos.push_back(*m->_rotulo_estado);
                    ++estados;
                }
                const std::vector<Rect2>& vecinos = m->_rotulos_vecinos;
                ASSERT_FALSE(vecinos.empty());
                for (size_t i = 0; i < vecinos.size(); ++i) {
                    EXPECT_TRUE(dentro(vecinos[i], m->_rect_mapa)) << "neighbour " << i << " leaves the map";
                    // Starting at i + 1 checks each pair once and never a box against itself.
                    for (size_t j = i + 1; j < vecinos.size(); ++j)
                        EXPECT_FALSE(vecinos[i].intersects(vecinos[j])) << "neighbours " << i << " and " << j;
                    for (size_t j = 0; j < rotulos.size(); ++j)
                        EXPECT_FALSE(vecinos[i].intersects(rotulos[j])) << "neighbour " << i << " under label " << j;
                }
                for (size_t i = 0; i < rotulos.size(); ++i) {
                    EXPECT_TRUE(dentro(rotulos[i], m->_rect_mapa)) << "label " << i << " leaves the map";
                    for (size_t j = i + 1; j < rotulos.size(); ++j)
                        EXPECT_FALSE(rotulos[i].intersects(rotulos[j])) << "labels " << i << " and " << j;
                    for (size_t j = 0; j < lugares.size(); ++j)
                        EXPECT_FALSE(rotulos[i].intersects(lugares[j])) << "label " << i << " covers place " << j;
                }
            }
        }
    }
    // There are 2 margins x 3 progresses x 10 places = 60 combinations. Without this count, a map
    // that never showed a state's name would pass every overlap check.
    EXPECT_GT(estados, 30) << "most places show their state's name";
}

}  // namespace
