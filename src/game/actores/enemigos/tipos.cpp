// The registry entries of the eleven types, all in one place so that whoever links the type
// table links every type with it.
#include "actores/enemigos/tipos.h"

#include "actores/enemigos/aire.h"
#include "actores/enemigos/lanzadores.h"
#include "actores/enemigos/suelo.h"
#include "nucleo/pantallas.h"

namespace {

// Ties type names to factories, so that an enemy can be built from its name alone. The static
// object al_arrancar registers them during static initialisation, and aviso_de maps the same names
// to warning times. The two lists are separate: a new type with a warning needs a line in both,
// spelled alike.
template <class T>
void registrar(const char* tipo) {
    // The lambda keeps the bare pointer, so tipo must outlive the registry; the string literals
    // passed below do.
    componentes::registrar(std::string(comp::ENEMIGOS) + tipo, [tipo]() -> std::unique_ptr<eng::Node> {
        auto e = std::make_unique<T>();
        e->componente_ = tipo;
        return e;
    });
}

struct AlArrancar {
    AlArrancar() { registrar_enemigos(); }
} al_arrancar;

}  // namespace

void registrar_enemigos() {
    registrar<Esqueleto>("esqueleto");
    registrar<Perro>("perro");
    registrar<Caiman>("caiman");
    registrar<Cadaver>("cadaver");
    registrar<Culebra>("culebra");
    registrar<Anima>("anima");
    registrar<Murcielago>("murcielago");
    registrar<Luzmala>("luzmala");
    registrar<Zamuro>("zamuro");
    registrar<Lanzahuesos>("lanzahuesos");
    registrar<Diablito>("diablito");
    // The bare base name is registered too, but its factory yields a null pointer, which whoever
    // creates nodes by name must expect.
    componentes::registrar(comp::ENEMIGO, [] { return std::unique_ptr<eng::Node>(); });
}

std::optional<double> aviso_de(std::string_view tipo) {
    if (tipo == "esqueleto") return Esqueleto::AVISO;
    if (tipo == "perro") return Perro::AVISO;
    if (tipo == "caiman") return Caiman::AVISO;
    if (tipo == "culebra") return Culebra::AVISO;
    if (tipo == "anima") return Anima::AVISO;
    if (tipo == "murcielago") return Murcielago::AVISO;
    if (tipo == "luzmala") return Luzmala::AVISO;
    if (tipo == "zamuro") return Zamuro::AVISO;
    if (tipo == "lanzahuesos") return Lanzahuesos::AVISO;
    if (tipo == "diablito") return Diablito::AVISO;
    // Reached by unknown names and also by "cadaver", which has no AVISO.
    return std::nullopt;
}
