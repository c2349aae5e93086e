// The game's own legend file: one sheet per day's boss with every field, states the outline
// knows, route points on the mainland, and the glossary words and culture notes the codex reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/math/polygon.h"
#include "game/ui/lienzo_prueba.h"
#include "nucleo/g.h"
#include "pantallas/leyenda.h"
#include "nucleo/jornadas.h"
#include "pantallas/mapa_pais.h"

namespace {

namespace mv = mapa_viaje;
using eng::Json;

class DatosLeyendas : public ::testing::Test {
protected:
    void SetUp() override {
        // Forgets before reading, so data that another test loaded from its own folder can't be
        // taken for the game's, and again afterwards to leave nothing behind. The members keep
        // their values through the second call.
        mv::_olvidar();
        datos_ = mv::leyendas();
        geo_ = mv::geo();
        mv::_olvidar();
        // A fatal failure in SetUp keeps the test body from running, so the tests can index into
        // the data.
        ASSERT_FALSE(datos_.empty()) << mv::ARCHIVO_LEYENDAS;
    }
    Json datos_;
    mv::Geo geo_;
};

TEST_F(DatosLeyendas, OneSheetPerDayWithTheDaysBoss) {
    const auto fichas = mv::fichas(datos_);
    ASSERT_EQ(fichas.size(), 10u);
    std::set<int> dias;
    for (const mv::Ficha& f : fichas) {
        // The day is optional, so this guards the dereferences below.
        ASSERT_TRUE(f.jornada) << f.id;
        dias.insert(*f.jornada);
        // JORNADAS is indexed by the day number itself, with no minus one. The sheet's id must be
        // the boss's id, letter for letter.
        EXPECT_EQ(f.id, JORNADAS[static_cast<size_t>(*f.jornada)].jefe) << "day " << *f.jornada;
        EXPECT_FALSE(f.nombre.empty()) << f.id;
        EXPECT_FALSE(f.donde.empty()) << f.id;
        EXPECT_FALSE(f.ensena.empty()) << f.id;
        EXPECT_FALSE(f.en_el_juego.empty()) << f.id;
        EXPECT_GE(f.leyenda.size(), 4u) << f.id;
        EXPECT_LE(f.leyenda.size(), 8u) << f.id;
        for (const std::string& p : f.leyenda) EXPECT_FALSE(p.empty()) << f.id;
        // With a single fact, a second visit in the story would have nothing new to show.
        EXPECT_GE(f.sabias_que.size(), 2u) << f.id;
        EXPECT_FALSE(f.estados.empty()) << f.id;
        // State names must be spelled as in the outline's data, accents included, because they are
        // looked up as keys.
        for (const std::string& e : f.estados) EXPECT_TRUE(geo_.estados.contains(e)) << f.id << ": " << e;
    }
    // Ten different days with 1 the lowest and 10 the highest leave no room for a gap or a double.
    EXPECT_EQ(dias.size(), 10u);
    EXPECT_EQ(*dias.begin(), 1);
    EXPECT_EQ(*dias.rbegin(), 10);
}

TEST_F(DatosLeyendas, RoutePointsOnTheMainlandInTheirLegendsStates) {
    const auto fichas = mv::fichas(datos_);
    for (int dia = 1; dia <= 10; ++dia) {
        const auto p = mv::punto_de_jornada(datos_, dia);
        ASSERT_TRUE(p) << "day " << dia;
        EXPECT_FALSE(p->lugar.empty()) << dia;
        // The outline is held in projected coordinates, so latitude and longitude go through
        // proyectar() before the test.
        EXPECT_TRUE(eng::point_in_polygon(geo_.contorno, mv::proyectar(p->lat, p->lon))) << dia << ": " << p->lugar;
        EXPECT_TRUE(geo_.estados.contains(p->estado)) << dia << ": " << p->estado;
        for (const mv::Ficha& f : fichas) {
            // An optional without a value differs from any day, so a sheet without one is skipped
            // too.
            if (f.jornada != dia) continue;
            EXPECT_NE(std::find(f.estados.begin(), f.estados.end(), p->estado), f.estados.end())
                << dia << ": the point's state is one where the legend is told";
        }
    }
    // The loop has found a point for each of the ten days; the count also catches one too many on
    // the route.
    EXPECT_EQ(mv::ruta(datos_).size(), 10u);
}

TEST_F(DatosLeyendas, WordsAndCultureForTheCodex) {
    const Json& palabras = datos_.at("palabras");
    ASSERT_TRUE(palabras.is_array());
    EXPECT_GE(palabras.size(), 20u);
    std::set<std::string> vistas;
    for (const Json& p : palabras) {
        const std::string w = eng::jsonu::str(p, "palabra");
        EXPECT_FALSE(w.empty());
        // insert() reports false for a word already there. The comparison is exact, so two
        // spellings of a word count as two.
        EXPECT_TRUE(vistas.insert(w).second) << "twice: " << w;
        EXPECT_FALSE(eng::jsonu::str(p, "significa").empty()) << w;
        EXPECT_FALSE(eng::jsonu::str(p, "ejemplo").empty()) << w;
    }
    const Json& cultura = datos_.at("cultura");
    ASSERT_TRUE(cultura.is_array());
    std::set<std::string> ids;
    for (const Json& c : cultura) {
        ids.insert(eng::jsonu::str(c, "id"));
        EXPECT_FALSE(eng::jsonu::str(c, "titulo").empty());
        const Json& t = eng::jsonu::at(c, "texto");
        // A single string is refused even if it has text: the note must be a list with at least
        // one paragraph.
        ASSERT_TRUE(t.is_array() && !t.empty()) << eng::jsonu::str(c, "id");
        for (const Json& parrafo : t) EXPECT_FALSE(eng::jsonu::as_str(parrafo).empty());
    }
    // These ids are the required minimum; the file may hold more.
    for (const char* id : {"joropo", "cuatro", "copla", "llanero", "hato", "velorio"})
        EXPECT_TRUE(ids.contains(id)) << id;
}

TEST_F(DatosLeyendas, EveryPageReadsAtFullSizeOnTheBaseScreen) {
    // On a 640 x 360 screen no page of the game's legends falls back to the small size.
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no renderer";
    // Reset before and after, since G is shared with the other tests.
    G.reiniciar();
    for (const mv::Ficha& f : mv::fichas(datos_)) {
        eng::SceneTree arbol;
        auto l = std::make_unique<Leyenda>();
        // Set before the reader enters the tree, because it builds its pages on entering. Library
        // mode gives each fact a page of its own, so they are all measured; the story would show
        // one.
        l->set_meta("datos", Json{{"id", f.id}, {"biblioteca", true}});
        Leyenda* lector = arbol.root()->add_child(std::move(l));
        ASSERT_FALSE(lector->_paginas.empty()) << f.id;
        for (int k = 0; k < static_cast<int>(lector->_paginas.size()); ++k) {
            // Opening a page picks its text size. Calling it directly measures each page without
            // typing it out or waiting.
            lector->_abrir(k);
            EXPECT_EQ(lector->_tam, Leyenda::TAM) << f.id << " page " << k << ": " << lector->_paginas[k].texto;
        }
    }
    G.reiniciar();
}

}  // namespace
