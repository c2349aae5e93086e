// The codex's rules without a screen: which entries are open for a progress, how the legend
// file's words and notes merge with the codex file's entries, the screen data's tab and row,
// the tabs' margins on a crowded header, the pictures an entry may take and their scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pantallas/codice.h"

namespace {

using eng::Json;

std::vector<std::string> ids(const std::vector<Codice::Entrada>& es) {
    std::vector<std::string> out;
    for (const auto& e : es) out.push_back(e.id);
    return out;
}

const std::vector<Codice::Entrada>& tab(const Codice::Tabs& t, const char* clave) {
    return t[static_cast<size_t>(*Codice::indice_tab(clave))];
}

TEST(CodiceReglas, WhatIsOpenForAProgress) {
    struct Caso {
        const char* tipo;
        int jornada, superadas;
        bool todo, abierta;
    };
    const Caso casos[] = {
        // Enemies show from the day being played on.
        {"enemigo", 3, 2, false, true},
        {"enemigo", 4, 2, false, false},
        {"enemigo", 1, 0, false, true},
        {"enemigo", 0, 0, false, true},
        // Bosses and relics only once their day is won.
        {"jefe", 2, 2, false, true},
        {"jefe", 3, 2, false, false},
        {"jefe", 1, 0, false, false},
        {"jefe", 0, 0, false, true},
        {"reliquia", 9, 8, false, false},
        {"reliquia", 9, 9, false, true},
        {"reliquia", 10, 10, false, true},
        // The rest is always open, and "todo" opens everything.
        {"personaje", 9, 0, false, true},
        {"palabra", 5, 0, false, true},
        {"cultura", 7, 0, false, true},
        {"jefe", 10, 0, true, true},
        {"enemigo", 10, 0, true, true},
        {"reliquia", 9, 0, true, true},
    };
    for (const Caso& c : casos) {
        Codice::Entrada e;
        e.tipo = c.tipo;
        e.jornada = c.jornada;
        EXPECT_EQ(Codice::abierta(e, c.superadas, c.todo), c.abierta)
            << c.tipo << " of day " << c.jornada << " with " << c.superadas << " won" << (c.todo ? " and todo" : "");
    }
}

TEST(CodiceReglas, LegendWordsAndNotesComeBeforeTheCodexFileOfTheSameDay) {
    const Json leyendas = Json::parse(R"({
        "palabras": [{"palabra": "sabana", "significa": "Llanura.", "ejemplo": "La sabana se pierde de vista."},
                     {"significa": "sin palabra"}, {"palabra": ""}, 7,
                     {"palabra": "ñame"}],
        "cultura": [{"id": "joropo", "titulo": "El joropo", "texto": ["Uno.", "Dos."]},
                    {"id": "cuatro", "titulo": "El cuatro", "texto": "Solo uno."},
                    {"id": "arpa", "titulo": "El arpa", "texto": 5},
                    {"id": "sin_titulo", "texto": "nada"}]
    })");
    const Json codice = Json::parse(R"({"entradas": [
        {"tipo": "palabra", "id": "estero", "nombre": "Estero", "jornada": 0},
        {"tipo": "palabra", "id": "caño", "nombre": "Caño"},
        {"tipo": "palabra", "id": "tarde", "nombre": "Tarde", "jornada": 2},
        {"tipo": "cultura", "id": "hato", "nombre": "El hato", "jornada": 1},
        {"tipo": "jefe", "id": "c", "jornada": 3},
        {"tipo": "jefe", "id": "a", "jornada": 1},
        {"tipo": "jefe", "id": "b", "jornada": 3},
        {"tipo": "jefe", "id": "sin_dia"},
        {"tipo": "espanto", "id": "otro_tipo", "jornada": 1},
        {"id": "sin_tipo"},
        "no es un objeto"
    ]})");
    const Codice::Tabs t = Codice::cargar(leyendas, codice);
    EXPECT_EQ(ids(tab(t, "palabra")), (std::vector<std::string>{"sabana", "ñame", "estero", "caño", "tarde"}));
    EXPECT_EQ(ids(tab(t, "cultura")), (std::vector<std::string>{"joropo", "cuatro", "arpa", "hato"}));
    // Day 0 and no day sort together in file order; equal days keep theirs.
    EXPECT_EQ(ids(tab(t, "jefe")), (std::vector<std::string>{"sin_dia", "a", "c", "b"}));
    EXPECT_TRUE(tab(t, "enemigo").empty());

    // A word: its first letter in upper case (accented too), the meaning as the one paragraph
    // and the example as the quotation.
    const Codice::Entrada& sabana = tab(t, "palabra")[0];
    EXPECT_EQ(sabana.nombre, "Sabana");
    EXPECT_EQ(sabana.texto, (std::vector<std::string>{"Llanura."}));
    EXPECT_EQ(sabana.cita, "La sabana se pierde de vista.");
    EXPECT_EQ(tab(t, "palabra")[1].nombre, "Ñame");
    // A note's text: a list whole, one text as one paragraph, anything else nothing.
    EXPECT_EQ(tab(t, "cultura")[0].texto, (std::vector<std::string>{"Uno.", "Dos."}));
    EXPECT_EQ(tab(t, "cultura")[1].texto, (std::vector<std::string>{"Solo uno."}));
    EXPECT_TRUE(tab(t, "cultura")[2].texto.empty());
}

TEST(CodiceReglas, MissingFilesLeaveTheirTabsEmpty) {
    const Json palabras = Json::parse(R"({"palabras": [{"palabra": "mata"}]})");
    const Codice::Tabs solo_leyendas = Codice::cargar(palabras, Json::object());
    EXPECT_EQ(tab(solo_leyendas, "palabra").size(), 1u);
    for (const char* k : {"jefe", "enemigo", "personaje", "reliquia", "cultura"}) EXPECT_TRUE(tab(solo_leyendas, k).empty()) << k;
    // Lists of the wrong kind count as missing.
    const Codice::Tabs raros = Codice::cargar(Json::parse(R"({"palabras": {"palabra": "x"}, "cultura": "y"})"),
                                              Json::parse(R"({"entradas": {"tipo": "jefe"}})"));
    for (const auto& t : raros) EXPECT_TRUE(t.empty());
}

TEST(CodiceReglas, AnEntryReadFromTheCodexFile) {
    auto e = Codice::entrada_de(Json::parse(R"({"tipo": "jefe", "id": "jinete", "nombre": "El Jinete",
        "sobrenombre": "El capataz", "jornada": 1, "texto": ["Uno.", 3, "Dos."], "cita": "Una cita."})"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->id, "jinete");
    EXPECT_EQ(e->sobrenombre, "El capataz");
    EXPECT_EQ(e->jornada, 1);
    EXPECT_EQ(e->texto, (std::vector<std::string>{"Uno.", "Dos."}));
    EXPECT_EQ(e->cita, "Una cita.");
    // Every field may be missing, and wrong kinds read as missing.
    auto vacia = Codice::entrada_de(Json::parse(R"({"tipo": "enemigo", "nombre": 4, "jornada": "dos", "texto": {}})"));
    ASSERT_TRUE(vacia);
    EXPECT_EQ(vacia->nombre, "");
    EXPECT_EQ(vacia->jornada, 0);
    EXPECT_TRUE(vacia->texto.empty());
    EXPECT_FALSE(Codice::entrada_de(Json::parse(R"({"tipo": "Jefe"})")));
    EXPECT_FALSE(Codice::entrada_de(Json::parse(R"(["jefe"])")));
}

TEST(CodiceReglas, ScreenDataTabAndRow) {
    struct Caso {
        const char* datos;
        int tab;
    };
    const Caso tabs[] = {
        {R"({})", 0},
        {R"({"tab": "reliquia"})", 3},
        {R"({"tab": "3"})", 3},
        {R"({"tab": 5})", 5},
        {R"({"tab": "cultura"})", 5},
        {R"({"tab": "6"})", 0},
        {R"({"tab": "-1"})", 0},
        {R"({"tab": "Reliquia"})", 0},
        {R"({"tab": "nada"})", 0},
        {R"({"tab": "03"})", 0},
    };
    for (const Caso& c : tabs) EXPECT_EQ(Codice::tab_de(Json::parse(c.datos)), c.tab) << c.datos;

    struct Fila {
        const char* datos;
        int filas, sel;
    };
    const Fila filas[] = {
        {R"({"sel": "2"})", 5, 2},   {R"({"sel": 4})", 5, 4},     {R"({"sel": "9"})", 5, 4},
        {R"({"sel": "-3"})", 5, 0},  {R"({"sel": "x"})", 5, 0},   {R"({})", 5, 0},
        // An empty tab selects row 0, which nothing reads.
        {R"({"sel": "3"})", 0, 0},   {R"({"sel": "-3"})", 0, 0},  {R"({"sel": 1e300})", 2, 1},
    };
    for (const Fila& f : filas) EXPECT_EQ(Codice::sel_de(Json::parse(f.datos), f.filas), f.sel) << f.datos << " of " << f.filas;
}

TEST(CodiceReglas, TabMarginsShrinkWhenTheRowWouldReachVolver) {
    const std::vector<double> rotulos{40, 40, 50, 40, 40, 50};  // 260 px of labels
    // Six margins and five gaps of 4 px: 260 + 120 + 20 = 400 px at 20 px a margin.
    struct Caso {
        double desde, limite, margen;
    };
    const Caso casos[] = {
        {100, 600, 20},  // room to spare
        {100, 500, 20},  // exactly reaching the limit
        {100, 494, 19},  // 6 px over: one px off each margin
        {100, 440, 10},  // 60 px over
        {100, 420, 8},   // 80 px over would give 6.67: held at 8
        {100, 100, 8},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(Codice::margen_tabs(c.desde, c.limite, rotulos), c.margen) << "limit " << c.limite;
}

TEST(CodiceReglas, PicturesAnEntryMayTake) {
    struct Caso {
        const char* tipo;
        const char* id;
        std::vector<std::pair<std::string, int>> tiras;
    };
    const Caso casos[] = {
        {"jefe", "jinete", {{"jefe_jinete", 0}, {"jefe_jinete1", 0}}},
        {"enemigo", "perro", {{"en_perro", 0}}},
        {"personaje", "evaristeo", {{"jug_idle", 0}}},
        {"personaje", "rosendo", {{"rosendo", 0}, {"pj_rosendo", 0}, {"npc_rosendo", 0}}},
        {"reliquia", "doble", {{"reliquias", 0}}},
        {"reliquia", "cobija", {{"reliquias", 2}}},
        {"reliquia", "silbido", {{"reliquias", 8}}},
        {"reliquia", "espuelas", {}},  // not an ability
        {"palabra", "sabana", {}},
        {"cultura", "joropo", {}},
        // Ids from data become asset names only when they are plain names.
        {"jefe", "../../x", {}},
        {"personaje", "/etc/passwd", {}},
        {"enemigo", "Perro", {}},
        {"jefe", "", {}},
    };
    for (const Caso& c : casos) {
        Codice::Entrada e;
        e.tipo = c.tipo;
        e.id = c.id;
        std::vector<std::pair<std::string, int>> got;
        for (const auto& im : Codice::candidatas(e)) got.emplace_back(im.tira, im.cuadro);
        EXPECT_EQ(got, c.tiras) << c.tipo << " " << c.id;
    }
}

TEST(CodiceReglas, PictureScaleInTheBox) {
    struct Caso {
        double fw, fh, escala;
    };
    const Caso casos[] = {
        {64, 64, 1}, {32, 32, 2}, {30, 20, 2}, {16, 16, 4}, {8, 8, 4}, {21, 10, 3},
        {128, 64, 0.5}, {104, 80, 64.0 / 104}, {0, 10, 1},
    };
    for (const Caso& c : casos) EXPECT_DOUBLE_EQ(Codice::escala_imagen(c.fw, c.fh), c.escala) << c.fw << "x" << c.fh;
}

}  // namespace
