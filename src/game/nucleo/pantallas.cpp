/*
 * Keeps two lookups that together turn a screen name into a node: a fixed table gives the
 * component name, and a registry of factories, filled at run time, builds the component. They are
 * independent, so a screen can stand in the table while its component is not registered, and
 * either step can then end in null.
 */
#include "nucleo/pantallas.h"

#include <array>
#include <utility>

namespace {

// Function-local so that factories registered by other files' static objects always find it.
std::map<std::string, FabricaComponente>& registro() {
    static std::map<std::string, FabricaComponente> r;
    return r;
}

struct FilaPantalla {
    std::string_view pantalla;
    const char* componente;
};

// Seven screens share one component, which has to tell them apart by the "modo" it receives. The
// size is written by hand and goes up with each row added.
constexpr std::array<FilaPantalla, 14> PANTALLAS{{
    {"apertura", "pantallas/relato"},
    {"prologo", "pantallas/relato"},
    {"tarjeta", "pantallas/relato"},
    {"verso", "pantallas/relato"},
    {"final", "pantallas/relato"},
    {"creditos", "pantallas/relato"},
    {"gameover", "pantallas/relato"},
    {"titulo", "pantallas/titulo"},
    {"codice", "pantallas/codice"},
    {"nivel", "nivel/nivel"},
    {"leyenda", "pantallas/leyenda"},
    {"leyendas", "pantallas/leyendas"},
    {"cancionero", "pantallas/cancionero"},
    {"mapa", "pantallas/mapa_viaje"},
}};

}  // namespace

namespace componentes {

// Registering a name again replaces its factory, so the last one wins.
void registrar(const std::string& nombre, FabricaComponente fabrica) { registro()[nombre] = std::move(fabrica); }

void quitar(const std::string& nombre) { registro().erase(nombre); }

std::unique_ptr<eng::Node> crear(const std::string& nombre) {
    auto it = registro().find(nombre);
    // Calling an empty std::function throws, so a name registered without a factory counts as
    // absent.
    if (it == registro().end() || !it->second) return nullptr;
    return it->second();
}

bool existe(const std::string& nombre) {
    auto it = registro().find(nombre);
    return it != registro().end() && it->second;
}

std::map<std::string, FabricaComponente> todos() { return registro(); }

void reemplazar(std::map<std::string, FabricaComponente> r) { registro() = std::move(r); }

}  // namespace componentes

const char* componente_de_pantalla(std::string_view pantalla) {
    for (const FilaPantalla& f : PANTALLAS)
        if (f.pantalla == pantalla) return f.componente;
    return nullptr;
}
