/*
 * Cleans parsed JSON in place, so that later readers meet only values of the expected kind: a
 * wrong member is erased from its object and a wrong element is left out of its rebuilt list. One
 * warning counter is passed by reference through the whole check of the texts, which makes its
 * limit hold for the file and not for each list. The strip description is read separately: it
 * warns directly and writes a field only once its value has passed every check.
 */
#include "nucleo/textos.h"

#include <cmath>

#include "engine/util/log.h"
#include "nucleo/g.h"

namespace {

// A hostile file can hold a million wrong values: the first few are named, the rest counted.
constexpr int AVISOS_MAX = 8;

constexpr const char* LISTAS_DE_TEXTOS[] = {"apertura", "prologo", "final", "creditos", "game_over", "copla_final"};
constexpr const char* TEXTOS_DE_JORNADA[] = {"titulo", "epigrafe", "jefe", "verso"};
constexpr const char* LINEAS_DE_JORNADA[] = {"intro", "dialogo_jefe", "derrota_jefe"};

// Names the first wrong values and counts the rest, printing the count when it is destroyed at the
// end of the check. With 11 wrong values, 8 are named and the last line says 3 more. Pass it by
// reference: a copy would keep its own counts and print its own last line.
class Avisos {
public:
    explicit Avisos(const std::string& ruta) : ruta_(ruta) {}
    ~Avisos() {
        if (callados_ > 0)
            eng::warnf("%s: y %d valores más fuera de lugar, también dejados de lado", ruta_.c_str(), callados_);
    }
    void operator()(const std::string& donde, const char* que) {
        if (++dados_ > AVISOS_MAX) {
            ++callados_;
            return;
        }
        eng::warnf("%s: %s %s; se deja de lado", ruta_.c_str(), donde.c_str(), que);
    }

private:
    // Only a reference, so the path must outlive this object.
    const std::string& ruta_;
    int dados_ = 0;
    int callados_ = 0;
};

// Nested calls build a full place: "jornadas" with 2, then "intro", then 0 gives
// "jornadas[2].intro[0]".
std::string lugar(const std::string& padre, const std::string& clave) { return padre + "." + clave; }
std::string lugar(const std::string& padre, size_t i) { return padre + "[" + std::to_string(i) + "]"; }

// A line of an introduction or a dialogue: a text, or an object whose `texto` is a text.
bool es_linea(const eng::Json& v) {
    if (v.is_string()) return true;
    if (!v.is_object()) return false;
    // A missing `texto` reads as null, so an object without one is still a line.
    const eng::Json& t = eng::jsonu::at(v, "texto");
    return t.is_null() || t.is_string();
}

// Keeps the elements of a list that pass `vale`, warning once for each one that does not.
template <class Vale>
void filtrar(eng::Json& lista, const std::string& donde, const char* que, Avisos& avisar, Vale vale) {
    // Building a second list keeps `i` equal to the element's place in the list being checked,
    // which is what the warning shows; erasing on the way would shift it.
    eng::Json buenos = eng::Json::array();
    for (size_t i = 0; i < lista.size(); ++i) {
        if (vale(lista[i])) buenos.push_back(std::move(lista[i]));
        else avisar(lugar(donde, i), que);
    }
    lista = std::move(buenos);
}

// Expects an object: the caller has already filtered out anything else.
void revisar_jornada(eng::Json& j, const std::string& donde, Avisos& avisar) {
    for (const char* k : TEXTOS_DE_JORNADA) {
        auto it = j.find(k);
        if (it == j.end() || it->is_string()) continue;
        avisar(lugar(donde, k), "no es un texto");
        j.erase(it);
    }
    for (const char* k : LINEAS_DE_JORNADA) {
        auto it = j.find(k);
        if (it == j.end()) continue;
        if (!it->is_array()) {
            avisar(lugar(donde, k), "no es una lista");
            j.erase(it);
            // The erase has made `it` invalid, so the filter below must not be reached.
            continue;
        }
        filtrar(*it, lugar(donde, k), "no es una línea (un texto, o un objeto con su texto)", avisar, es_linea);
    }
}

}  // namespace

void revisar_textos(eng::Json& textos, const std::string& ruta) {
    if (!textos.is_object()) return;
    Avisos avisar(ruta);

    if (auto it = textos.find("jornadas"); it != textos.end()) {
        if (!it->is_array()) {
            avisar("jornadas", "no es una lista");
            textos.erase(it);
        } else {
            // This filter has to come before the loop below, which looks up keys in each entry as
            // an object.
            filtrar(*it, "jornadas", "no es un objeto con su número «n»", avisar,
                    [](const eng::Json& v) { return v.is_object() && eng::jsonu::at(v, "n").is_number(); });
            for (size_t i = 0; i < it->size(); ++i) revisar_jornada((*it)[i], lugar("jornadas", i), avisar);
        }
    }

    if (auto it = textos.find("relatos"); it != textos.end()) {
        if (!it->is_object()) {
            avisar("relatos", "no es un objeto");
            textos.erase(it);
        } else {
            // The iterator advances by hand: past a good entry with ++, and past a bad one with
            // what erase returns, since the erased iterator can no longer be used.
            for (auto r = it->begin(); r != it->end();) {
                const bool vale = r->is_string() || (r->is_object() && eng::jsonu::at(*r, "texto").is_string());
                if (vale) {
                    ++r;
                    continue;
                }
                avisar(lugar("relatos", r.key()), "no es un texto ni un objeto con su texto");
                r = it->erase(r);
            }
        }
    }

    for (const char* k : LISTAS_DE_TEXTOS) {
        auto it = textos.find(k);
        if (it == textos.end()) continue;
        if (!it->is_array()) {
            avisar(k, "no es una lista");
            textos.erase(it);
            continue;
        }
        filtrar(*it, k, "no es un texto", avisar, [](const eng::Json& v) { return v.is_string(); });
    }
}

void leer_descripcion_tira(std::string_view texto, const std::string& ruta, Tira& t) {
    std::string err;
    const eng::Json d = eng::jsonu::parse_data(texto, eng::Json(), &err);
    // Only when the parse itself went well, so that the parser's own message is not replaced.
    if (err.empty() && !d.is_object()) err = "no es un objeto JSON";
    if (!err.empty()) {
        eng::warnf("%s: %s; se usan 32 x 32 y un cuadro", ruta.c_str(), err.c_str());
        return;
    }
    // Pairs each key with the field it fills. A field that is skipped keeps the value it had on
    // entry, which is also the one the warnings print.
    struct Clave {
        const char* nombre;
        int* valor;
    } claves[] = {{"fw", &t.fw}, {"fh", &t.fh}, {"n", &t.n}};
    for (const Clave& c : claves) {
        const eng::Json& v = eng::jsonu::at(d, c.nombre);
        // A key that is not there keeps its default silently; one written as null goes on and gets
        // the warning.
        if (v.is_null() && !d.contains(c.nombre)) continue;
        if (!v.is_number()) {
            eng::warnf("%s: «%s» no es un número (o no cabe en uno); se usa %d", ruta.c_str(), c.nombre, *c.valor);
            continue;
        }
        // Cut before the range check: 8192.7 becomes 8192 and is accepted, 0.9 becomes 0 and is
        // refused.
        const double x = std::trunc(v.get<double>());
        // Written as a negation so that a NaN is refused too. The check must precede the cast,
        // because converting a double that does not fit an int is undefined.
        if (!(x >= 1 && x <= TIRA_LADO_MAX)) {
            eng::warnf("%s: «%s» vale %s, fuera de 1 a %d; se usa %d", ruta.c_str(), c.nombre, eng::jsonu::dump(v).c_str(),
                       TIRA_LADO_MAX, *c.valor);
            continue;
        }
        *c.valor = static_cast<int>(x);
    }
}
