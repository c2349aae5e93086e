// The travel map's rules without a screen: the route sorted by day, the legend names by day,
// close places spread apart, the day labels placed around a cluster of close places, the state
// name's place, the neighbours' names, and which place a press selects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pantallas/mapa_viaje.h"

namespace {

using eng::Json;
using eng::Rect2;
using eng::Vec2;

TEST(MapaViajeReglas, RouteSortedByDayAndNamesByDay) {
    const Json d = Json::parse(R"({
        "mapa": [{"jornada": 3, "lugar": "c"}, {"lugar": "sin dia"}, {"jornada": 1, "lugar": "a"}, 5,
                 {"jornada": 3, "lugar": "c2"}, {"jornada": 2.5, "lugar": "medio"}],
        "fichas": [{"jornada": 1, "nombre": "Uno"}, {"jornada": 1, "nombre": "Uno bis"}, {"nombre": "Sin dia"}, []]
    })");
    std::vector<std::string> lugares;
    for (const auto& p : MapaViaje::puntos_de(d)) lugares.push_back(p.lugar);
    // A day that is not a whole number counts as none; same days keep their file order.
    EXPECT_EQ(lugares, (std::vector<std::string>{"sin dia", "medio", "a", "c", "c2"}));
    const auto nombres = MapaViaje::nombres_de(d);
    EXPECT_EQ(nombres.at(1), "Uno bis");
    EXPECT_EQ(nombres.at(0), "Sin dia");
    EXPECT_TRUE(MapaViaje::puntos_de(Json::object()).empty());
}

TEST(MapaViajeReglas, ClosePlacesAreSpreadApart) {
    struct Caso {
        const char* nombre;
        std::vector<Vec2> verdaderos, dibujados;
    };
    const Caso casos[] = {
        {"far apart stay", {{0, 0}, {30, 0}, {0, 12}}, {{0, 0}, {30, 0}, {0, 12}}},
        {"a second on the first moves once", {{100, 100}, {105, 104}}, {{100, 100}, {119, 114}}},
        {"three on one town step down the line", {{50, 50}, {50, 50}, {50, 50}}, {{50, 50}, {64, 60}, {78, 70}}},
        // Compared from its moved spot onward: the move brings it near the second, so it moves again.
        {"a move may meet a later one", {{0, 0}, {14, 10}, {2, 2}}, {{0, 0}, {14, 10}, {30, 22}}},
        // The earlier ones are not compared again after a move.
        {"no going back", {{20, 20}, {0, 0}, {8, 8}}, {{20, 20}, {0, 0}, {22, 18}}},
    };
    for (const Caso& c : casos) EXPECT_EQ(MapaViaje::separar(c.verdaderos), c.dibujados) << c.nombre;
}

// No two boxes overlap, and every box lies inside the frame.
::testing::AssertionResult limpias(const std::vector<Rect2>& cajas, const std::vector<Rect2>& lugares, Rect2 marco) {
    for (size_t i = 0; i < cajas.size(); ++i) {
        const Rect2& a = cajas[i];
        if (a.left() < marco.left() || a.top() < marco.top() || a.right() > marco.right() || a.bottom() > marco.bottom())
            return ::testing::AssertionFailure() << "label " << i << " leaves the frame";
        for (size_t j = i + 1; j < cajas.size(); ++j)
            if (a.intersects(cajas[j])) return ::testing::AssertionFailure() << "labels " << i << " and " << j << " overlap";
        for (size_t j = 0; j < lugares.size(); ++j)
            if (a.intersects(lugares[j])) return ::testing::AssertionFailure() << "label " << i << " covers place " << j;
    }
    return ::testing::AssertionSuccess();
}

TEST(MapaViajeReglas, DayLabelsAroundACluster) {
    const Rect2 marco{0, 0, 400, 300};
    // Five days on one town, spread as the map spreads them, and two more nearby.
    std::vector<Vec2> lugares = MapaViaje::separar({{200, 150}, {200, 150}, {203, 148}, {199, 151}, {200, 150},
                                                    {230, 140}, {185, 165}});
    const std::vector<double> anchos{6, 10, 14, 12, 8, 12, 14};
    const auto cajas = MapaViaje::colocar_rotulos(lugares, anchos, marco);
    ASSERT_EQ(cajas.size(), lugares.size());
    EXPECT_TRUE(limpias(cajas, MapaViaje::cuadros_de(lugares), marco));
    for (size_t i = 0; i < cajas.size(); ++i) {
        EXPECT_EQ(cajas[i].size, (Vec2{static_cast<float>(anchos[i]), 12})) << i;
        // Each stays by its place: no offset reaches further than 21 px up or 14 + w sideways.
        EXPECT_LE(std::abs(cajas[i].center().x - lugares[i].x), 14 + anchos[i]) << i;
        EXPECT_LE(std::abs(cajas[i].center().y - lugares[i].y), 21) << i;
    }
    // A lone place takes the first offset, up and to the right.
    EXPECT_EQ(MapaViaje::colocar_rotulos({{100, 100}}, {10}, marco)[0], (Rect2{108, 87, 10, 12}));
}

TEST(MapaViajeReglas, LabelsAtTheFrameEdgeAndWithNoRoomLeft) {
    const Rect2 marco{0, 0, 100, 100};
    // In the top right corner only the offsets below and to the left fit.
    const auto esquina = MapaViaje::colocar_rotulos({{95, 5}}, {10}, marco);
    EXPECT_EQ(esquina[0], (Rect2{77, 6, 10, 12}));
    // In a frame too small for any offset the first one is taken all the same.
    const auto ahogada = MapaViaje::colocar_rotulos({{5, 5}}, {10}, {0, 0, 10, 10});
    EXPECT_EQ(ahogada[0], (Rect2{13, -8, 10, 12}));
}

TEST(MapaViajeReglas, NeighbourNamesStayInsideAndClearOfEachOther) {
    const Rect2 marco{0, 0, 200, 100};
    struct Caso {
        const char* que;
        std::vector<Vec2> centros;
        std::vector<double> anchos;
        std::vector<Rect2> esperadas;
    };
    const std::vector<Caso> casos{
        {"free: centred just above the point", {{100, 50}}, {40}, {{80, 38, 40, 12}}},
        {"out at the top left: held 2 px inside", {{-30, -30}}, {40}, {{2, 2, 40, 12}}},
        // Two islands side by side at the top edge: the second goes right of the first, and a
        // third over both right of the second, all in one row.
        {"a row at the top",
         {{30, 0}, {40, 0}, {60, 0}},
         {40, 40, 30},
         {{10, 2, 40, 12}, {58, 2, 40, 12}, {106, 2, 30, 12}}},
        // At the right edge there is no room beside: below instead.
        {"no room beside", {{180, 40}, {185, 40}}, {40, 40}, {{158, 28, 40, 12}, {158, 41, 40, 12}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const auto cajas = MapaViaje::colocar_vecinos(c.centros, c.anchos, 12, marco);
        EXPECT_EQ(cajas, c.esperadas);
    }
    // Many names on one spot never overlap and never leave the frame while room is left.
    const std::vector<Vec2> pila(8, Vec2{100, 40});
    const auto cajas = MapaViaje::colocar_vecinos(pila, std::vector<double>(8, 30), 12, marco);
    for (size_t i = 0; i < cajas.size(); ++i) {
        EXPECT_TRUE(cajas[i].left() >= 2 && cajas[i].right() <= 198 && cajas[i].top() >= 2 && cajas[i].bottom() <= 98)
            << i;
        for (size_t j = i + 1; j < cajas.size(); ++j) EXPECT_FALSE(cajas[i].intersects(cajas[j])) << i << " and " << j;
    }
}

TEST(MapaViajeReglas, NeighbourNamesComeOffTheLand) {
    const Rect2 marco{0, 0, 200, 100};
    // Land from x 100 to the frame's right edge, from y 30 down.
    const std::vector<std::vector<Vec2>> tierra{{{100, 30}, {200, 30}, {200, 100}, {100, 100}}};
    EXPECT_TRUE(MapaViaje::sobre_tierra({150, 40, 20, 12}, tierra));
    EXPECT_TRUE(MapaViaje::sobre_tierra({90, 25, 20, 12}, tierra)) << "a corner on the land";
    EXPECT_FALSE(MapaViaje::sobre_tierra({60, 40, 20, 12}, tierra));
    EXPECT_FALSE(MapaViaje::sobre_tierra({150, 10, 20, 12}, tierra));
    EXPECT_FALSE(MapaViaje::sobre_tierra({150, 40, 20, 12}, {{{0, 0}, {10, 0}}})) << "not an outline";
    struct Caso {
        const char* que;
        std::vector<Vec2> centros;
        std::vector<Rect2> esperadas;
    };
    const std::vector<Caso> casos{
        {"off the land: as it was", {{50, 60}}, {{40, 48, 20, 12}}},
        // Held inside at the right edge, the name came onto the land: up to just clear of it
        // (its letters a pixel off the coast).
        {"up to the sea", {{250, 45}}, {{178, 18, 20, 12}}},
        // Above is taken by a name placed first: down is no sea either, so it stays.
        {"nowhere to go", {{188, 20}, {250, 45}}, {{178, 8, 20, 12}, {178, 33, 20, 12}}},
        // Deep in the land, more than three heights from the sea: it stays.
        {"too deep", {{150, 90}}, {{140, 78, 20, 12}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_EQ(MapaViaje::colocar_vecinos(c.centros, std::vector<double>(c.centros.size(), 20), 12, marco, tierra),
                  c.esperadas);
    }
}

TEST(MapaViajeReglas, StateNameKeepsClearOfWhatIsTaken) {
    const Rect2 marco{0, 0, 400, 300};
    // Free: centred under the state's centre.
    EXPECT_EQ(MapaViaje::colocar_estado({200, 100}, 40, {}, marco), (Rect2{180, 110, 40, 12}));
    // The first two places taken: the third, above.
    const std::vector<Rect2> ocupadas{{170, 108, 60, 4}, {195, 120, 4, 4}};
    EXPECT_EQ(MapaViaje::colocar_estado({200, 100}, 40, ocupadas, marco), (Rect2{180, 76, 40, 12}));
    // At the bottom edge the name goes above rather than out of the map.
    EXPECT_EQ(MapaViaje::colocar_estado({200, 290}, 40, {}, marco), (Rect2{180, 266, 40, 12}));
    // With every offset taken or outside, no name rather than one over a day label.
    const std::vector<Rect2> todo_tomado{{150, 70, 100, 80}};
    EXPECT_FALSE(MapaViaje::colocar_estado({200, 100}, 40, todo_tomado, marco));
    EXPECT_FALSE(MapaViaje::colocar_estado({200, 100}, 500, {}, marco));
}

TEST(MapaViajeReglas, APressSelectsTheNearestPlaceWithinReach) {
    const std::vector<Vec2> lugares{{100, 100}, {130, 100}, {100, 100}, {300, 300}};
    struct Caso {
        Vec2 p;
        int i;
    };
    const Caso casos[] = {
        {{100, 100}, 2},  // equal distances: the later place
        {{122, 100}, 1},  // 22 px from both of those, 8 from the second: the second is nearer
        {{115, 100}, 2},  // 15 px from either: the later
        {{116, 100}, 1},
        {{300, 322}, 3},  // exactly 22 px away
        {{300, 323}, -1},
        {{200, 200}, -1},
    };
    for (const Caso& c : casos) EXPECT_EQ(MapaViaje::lugar_en(lugares, c.p), c.i) << c.p.x << "," << c.p.y;
    EXPECT_EQ(MapaViaje::lugar_en({}, {0, 0}), -1);
}

}  // namespace
