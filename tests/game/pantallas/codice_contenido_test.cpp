// The codex as shipped: the ten bosses of the campaign, the eleven enemy types, the nine relics on
// the days that give them, a character page for every speaker of the game's texts, every page
// written in two or three paragraphs, and a picture for every entry that the codex would find.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "actores/enemigos/tipos.h"
#include "engine/util/files.h"
#include "engine/util/json.h"
#include "nucleo/g.h"
#include "nucleo/jornadas.h"
#include "pantallas/codice.h"

namespace {

const std::string RAIZ = std::string(EVA_TEST_DIR) + "/..";

Codice::Tabs tabs() {
    return Codice::cargar(eng::Json::object(), eng::jsonu::load_file(RAIZ + "/data/codice.json"));
}

const std::vector<Codice::Entrada>& tab(const Codice::Tabs& t, const char* clave) {
    return t[static_cast<size_t>(*Codice::indice_tab(clave))];
}

// The strip's frame width and picture width, or nothing when its picture is missing.
std::optional<std::pair<int, int>> tira(const std::string& nombre) {
    const std::string png = RAIZ + "/assets/sprites/" + nombre + ".png";
    if (!eng::files::exists(png)) return std::nullopt;
    const eng::Image img = eng::Image::load_png(png);
    const eng::Json d = eng::jsonu::load_file(RAIZ + "/assets/sprites/" + nombre + ".json");
    return std::pair{static_cast<int>(eng::jsonu::num(d, "fw", img.width())), img.width()};
}

// Every "quien" of the texts, wherever it stands.
void hablantes(const eng::Json& v, std::set<std::string>& out) {
    if (v.is_object()) {
        if (const auto& q = eng::jsonu::at(v, "quien"); q.is_string() && !q.get<std::string>().empty())
            out.insert(q.get<std::string>());
        for (const auto& [k, x] : v.items()) hablantes(x, out);
    } else if (v.is_array()) {
        for (const auto& x : v) hablantes(x, out);
    }
}

TEST(CodiceContenido, BossesEnemiesAndRelicsOfTheCampaign) {
    const Codice::Tabs t = tabs();
    const eng::Json textos = eng::jsonu::load_file(RAIZ + "/data/textos.json");
    std::map<std::string, int> jefes;
    for (const auto& e : tab(t, "jefe")) jefes[e.id] = e.jornada;
    ASSERT_EQ(jefes.size(), 10u) << "ten bosses, each once";
    for (int n = 1; n <= JORNADA_MAX; ++n) {
        const std::string id(JORNADAS[static_cast<size_t>(n)].jefe);
        ASSERT_TRUE(jefes.count(id)) << id;
        EXPECT_EQ(jefes[id], n) << id;
    }
    for (const auto& e : tab(t, "jefe")) {
        const std::string nombre = eng::jsonu::str(textos["jornadas"][static_cast<size_t>(e.jornada)], "jefe");
        EXPECT_EQ(e.nombre, nombre) << "the boss is named as its day's texts name it";
    }

    std::set<std::string> tipos;
    for (const auto& e : tab(t, "enemigo")) {
        EXPECT_TRUE(tipos.insert(e.id).second) << e.id << " twice";
        EXPECT_GE(e.jornada, 1) << e.id;
    }
    EXPECT_EQ(tipos, std::set<std::string>(TIPOS_ENEMIGO.begin(), TIPOS_ENEMIGO.end()));

    const auto& reliquias = tab(t, "reliquia");
    ASSERT_EQ(reliquias.size(), HABILIDADES.size());
    for (const auto& e : reliquias) {
        ASSERT_GE(e.jornada, 1) << e.id;
        ASSERT_LE(e.jornada, 9) << e.id;
        const Reliquia& r = JORNADAS[static_cast<size_t>(e.jornada)].reliquia;
        EXPECT_EQ(e.id, r.id) << "the relic of day " << e.jornada;
        EXPECT_EQ(e.nombre, r.nombre);
    }
}

TEST(CodiceContenido, EverySpeakerHasAPage) {
    const Codice::Tabs t = tabs();
    std::set<std::string> nombres;
    for (const char* k : {"personaje", "jefe"})
        for (const auto& e : tab(t, k)) nombres.insert(e.nombre);
    std::set<std::string> quienes;
    hablantes(eng::jsonu::load_file(RAIZ + "/data/textos.json"), quienes);
    ASSERT_GE(quienes.size(), 2u);
    for (const std::string& q : quienes) EXPECT_TRUE(nombres.count(q)) << q << " speaks but has no page";
    // The hero is the character whose picture is his standing strip.
    bool heroe = false;
    for (const auto& e : tab(t, "personaje")) heroe |= e.id == "evaristeo" && e.nombre == "Evaristeo";
    EXPECT_TRUE(heroe);
}

TEST(CodiceContenido, EveryPageIsWrittenAndEveryEntryHasItsPicture) {
    const Codice::Tabs t = tabs();
    for (const char* k : {"jefe", "enemigo", "personaje", "reliquia"}) {
        for (const auto& e : tab(t, k)) {
            SCOPED_TRACE(std::string(k) + " " + e.id);
            EXPECT_TRUE(eng::files::is_plain_name(e.id));
            EXPECT_FALSE(e.nombre.empty());
            EXPECT_GE(e.texto.size(), 2u);
            EXPECT_LE(e.texto.size(), 3u);
            for (const auto& p : e.texto) EXPECT_GE(p.size(), 40u) << "a paragraph, not a line";
            // The first strip the codex would try that exists, and the frame inside it.
            bool hallada = false;
            for (const auto& im : Codice::candidatas(e)) {
                const auto medida = tira(im.tira);
                if (!medida) continue;
                EXPECT_LE((im.cuadro + 1) * medida->first, medida->second) << im.tira << " frame " << im.cuadro;
                hallada = true;
                break;
            }
            EXPECT_TRUE(hallada) << "no picture";
            // Characters other than the hero have their own strip.
            if (e.tipo == "personaje" && e.id != "evaristeo") {
                EXPECT_TRUE(tira("pj_" + e.id)) << "pj_" << e.id;
            }
        }
    }
}

}  // namespace
