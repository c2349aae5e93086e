// The travel map in a real tree under the real root node, over a resource tree of its own: a
// square country and a route of four days, two of them in one town. The selection at opening,
// the cursor's wrap-around, taps on places (the spread one at its drawn mark) and on "Volver",
// a route-less file, and the title menu's way in and out.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/canvas_drawer.h"
#include "engine/input/input.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "game/nucleo/ayuda.h"
#include "game/pantallas/ayuda_pantallas.h"
#include "game/ui/lienzo_prueba.h"
#include "nucleo/acciones.h"
#include "pantallas/mapa_pais.h"
#include "pantallas/mapa_viaje.h"
#include "pantallas/titulo.h"

namespace {

using eng::Json;

const char* PAIS = R"({
  "contorno": [[0, -70], [0, -60], [8, -60], [8, -70]],
  "estados": {"Norte": {"centro": [6, -65]}, "Sur": {"centro": [2, -65]}},
  "vecinos": [{"nombre": "Mar", "centro": [9, -65]}]
})";

// Days 3 and 2 share a town; the file lists them out of order.
const char* RUTA = R"({
  "mapa": [{"jornada": 1, "lat": 2, "lon": -68, "lugar": "Primero", "estado": "Sur"},
           {"jornada": 3, "lat": 6, "lon": -65, "lugar": "Tercero", "estado": "Norte"},
           {"jornada": 2, "lat": 6, "lon": -65, "lugar": "Segundo", "estado": "Norte"},
           {"jornada": 4, "lat": 2, "lon": -62, "lugar": "Cuarto", "estado": "Sur"}],
  "fichas": [{"id": "a", "jornada": 1, "nombre": "El Uno"}, {"id": "b", "jornada": 2, "nombre": "La Dos"}]
})";

class PantallaMapa : public prueba::PantallaEnCarpeta {
protected:
    void SetUp() override {
        PantallaEnCarpeta::SetUp();
        eng::files::write_atomic(raiz_ + "/data/venezuela_contorno.json", PAIS);
        con_componentes({"pantallas/titulo", "pantallas/codice"});
        componentes::registrar("pantallas/mapa_viaje", [] { return std::make_unique<MapaViaje>(); });
    }

    MapaViaje* abrir(const char* leyendas = RUTA, std::vector<std::string> args = {}, int esperar = 20) {
        if (leyendas) eng::files::write_atomic(raiz_ + "/data/leyendas.json", leyendas);
        mapa_viaje::_olvidar();
        args.insert(args.begin(), "--pantalla=mapa");
        arbol_ = std::make_unique<eng::SceneTree>();
        eng::Input::get().set_tree(arbol_.get());
        arrancar(args);
        pasar(esperar);
        return mapa();
    }
    MapaViaje* mapa() const { return dynamic_cast<MapaViaje*>(main_->actual.get()); }
    std::string elegido() const {
        const MapaViaje* m = mapa();
        return m && m->_sel < static_cast<int>(m->_puntos.size()) ? m->_puntos[static_cast<size_t>(m->_sel)].lugar : "";
    }
    void dibujar() {
        eng::CanvasDrawer d;
        ui_prueba::dibujar(640, 360, [&](eng::Canvas& c) { d.draw(*arbol_, c, {640, 360}, nullptr); });
    }
    void tocar(eng::Vec2 p, bool raton = false) {
        eng::InputEvent ev;
        ev.type = raton ? eng::InputType::MouseButton : eng::InputType::Touch;
        ev.code = 1;  // the left button
        ev.pressed = true;
        ev.position = p;
        arbol_->dispatch_input(ev);
        ev.pressed = false;
        arbol_->dispatch_input(ev);
        pasar(1);
    }
};

TEST_F(PantallaMapa, TheSelectionStartsOnThePlaceToReach) {
    struct Caso {
        int superadas;
        const char* lugar;
    };
    for (const Caso& c : {Caso{0, "Primero"}, Caso{2, "Tercero"}, Caso{3, "Cuarto"}, Caso{10, "Cuarto"}}) {
        G.superadas = c.superadas;
        abrir();
        EXPECT_EQ(elegido(), c.lugar) << c.superadas << " won";
    }
    // The route is in the order of the days, same days in file order.
    std::vector<std::string> orden;
    for (const auto& p : mapa()->_puntos) orden.push_back(p.lugar);
    EXPECT_EQ(orden, (std::vector<std::string>{"Primero", "Segundo", "Tercero", "Cuarto"}));
}

// A leg is lit once the place it leads into is walked, not the place it leaves. The legs into
// days 2 and 4 are read off the drawn frame (the short one into day 3 lies under day 3's
// leader line).
TEST_F(PantallaMapa, TheLegIntoADayIsLitOnceThatDayIsWalked) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no offscreen renderer";
    struct Caso {
        int superadas;
        bool todo;
        bool hacia_2, hacia_4;
    };
    const auto cerca = [](eng::Color a, eng::Color b) {
        return std::abs(a.r - b.r) < 0.1f && std::abs(a.g - b.g) < 0.1f && std::abs(a.b - b.b) < 0.1f;
    };
    for (const Caso& c : {Caso{0, false, false, false}, Caso{1, false, false, false}, Caso{2, false, true, false},
                          Caso{3, false, true, false}, Caso{4, false, true, true}, Caso{0, true, true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.superadas << " won" << (c.todo ? ", everything open" : ""));
        G.superadas = c.superadas;
        MapaViaje* m = abrir(RUTA, c.todo ? std::vector<std::string>{"--todo"} : std::vector<std::string>{});
        ASSERT_TRUE(m);
        eng::CanvasDrawer d;
        const eng::Image img =
            ui_prueba::dibujar(640, 360, [&](eng::Canvas& cv) { d.draw(*arbol_, cv, {640, 360}, nullptr); });
        ASSERT_EQ(m->_lugares.size(), 4u);
        // Lit and dim pixels along a leg, clear of the marks at both ends.
        const auto tramo = [&](size_t hacia) {
            const eng::Vec2 a = m->_lugares[hacia - 1], b = m->_lugares[hacia];
            const double largo = (b - a).length();
            int lit = 0, apagado = 0;
            for (double s = 12; s < largo - 12; s += 0.5) {
                const eng::Vec2 p = a + (b - a) * static_cast<float>(s / largo);
                const eng::Color px = img.get_pixel(static_cast<int>(p.x), static_cast<int>(p.y));
                lit += cerca(px, mapa_viaje::CAMINO);
                apagado += cerca(px, mapa_viaje::APAGADO);
            }
            return std::pair{lit, apagado};
        };
        for (const auto& [hacia, esperado] : {std::pair{size_t{1}, c.hacia_2}, std::pair{size_t{3}, c.hacia_4}}) {
            const auto [lit, apagado] = tramo(hacia);
            EXPECT_EQ(lit > 0, esperado) << "leg into day " << hacia + 1 << ": " << lit << " lit pixels";
            EXPECT_EQ(apagado > 0, !esperado) << "leg into day " << hacia + 1 << ": " << apagado << " dim pixels";
        }
    }
}

TEST_F(PantallaMapa, CursorWrapsAroundTheRoute) {
    G.superadas = 3;
    MapaViaje* m = abrir();
    pulsar("der");
    EXPECT_EQ(m->_sel, 0) << "right from the last place is the first";
    pulsar("izq");
    EXPECT_EQ(m->_sel, 3);
    pulsar("arriba");
    EXPECT_EQ(m->_sel, 2);
    pulsar("abajo");
    EXPECT_EQ(m->_sel, 3);
}

TEST_F(PantallaMapa, TapsSelectPlacesAtTheirDrawnMarks) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no offscreen renderer";
    MapaViaje* m = abrir();
    dibujar();
    ASSERT_EQ(m->_lugares.size(), 4u);
    // The third shares the second's town: it is drawn 14 px right and 10 px below it.
    EXPECT_EQ(m->_lugares[2] - m->_lugares[1], (eng::Vec2{14, 10}));
    tocar(m->_lugares[2] + eng::Vec2{3, 4});
    EXPECT_EQ(elegido(), "Tercero");
    tocar(m->_lugares[1] + eng::Vec2{-2, -1});
    EXPECT_EQ(elegido(), "Segundo");
    // Far from every mark nothing changes; the mouse's left button taps too.
    tocar(m->_lugares[3] + eng::Vec2{30, 0});
    EXPECT_EQ(elegido(), "Segundo");
    tocar(m->_lugares[3], true);
    EXPECT_EQ(elegido(), "Cuarto");
    // "Volver" answers 6 px outside the button.
    dibujar();
    const eng::Rect2 z = m->_zona_volver;
    tocar(z.pos + eng::Vec2{1, 1});
    EXPECT_TRUE(m->_saliendo);
    const prueba::Creada* p = pedida();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nombre, "titulo");
    EXPECT_EQ(p->datos, Json::object());
}

TEST_F(PantallaMapa, PressesBeforeAQuarterOfASecondAreIgnored) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no offscreen renderer";
    MapaViaje* m = abrir(RUTA, {}, 2);
    dibujar();
    tocar(m->_lugares[3]);
    EXPECT_EQ(elegido(), "Primero");
    pasar(14);
    tocar(m->_lugares[3]);
    EXPECT_EQ(elegido(), "Cuarto");
}

TEST_F(PantallaMapa, WithoutARouteTheCountryStillShowsAndNothingMoves) {
    for (const char* datos : {static_cast<const char*>(nullptr), R"({"mapa": "nada"})", R"({"mapa": []})"}) {
        SCOPED_TRACE(datos ? datos : "no file");
        std::filesystem::remove(raiz_ + "/data/leyendas.json");
        G.superadas = 5;
        MapaViaje* m = abrir(datos);
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->_puntos.empty());
        EXPECT_EQ(m->_sel, 0);
        pulsar("der");
        pulsar("abajo");
        EXPECT_EQ(m->_sel, 0);
        if (ui_prueba::renderer_listo()) {
            dibujar();
            tocar(m->_rect_mapa.center());
            EXPECT_TRUE(m->_lugares.empty());
        }
    }
}

TEST_F(PantallaMapa, TheTitleOpensItAndItReturnsThere) {
    eng::files::write_atomic(raiz_ + "/data/leyendas.json", RUTA);
    del_titulo_y_de_vuelta<MapaViaje>("mapa", "mapa");
}

TEST_F(PantallaMapa, InAutomaticModeItLeavesAfterASecondAndAHalf) {
    MapaViaje* m = abrir(RUTA, {"--auto"}, 88);
    EXPECT_FALSE(m->_saliendo);
    pasar(4);
    EXPECT_TRUE(m->_saliendo);
    const prueba::Creada* p = pedida();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nombre, "titulo");
}

}  // namespace
