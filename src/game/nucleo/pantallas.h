// The registry of components by name, and the screen table.
//
// Every screen, the touch controls and the automatic player are components that register a
// factory under their component name when their file is part of the build:
//
//     static RegistroComponente registro("pantallas/relato", [] { return std::make_unique<Relato>(); });
//
// A component that is not built is simply absent: the root node's lookup fails and it falls
// back as the game's rules say. The root node hands every screen, before attaching it, the
// metadata "modo" (its screen name, text) and "datos" (its screen data, an object whose values
// from the command line are texts); read them in _enter_tree() or _ready() with get_meta().
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node.h"

using FabricaComponente = std::function<std::unique_ptr<eng::Node>()>;

namespace componentes {

void registrar(const std::string& nombre, FabricaComponente fabrica);
void quitar(const std::string& nombre);
// A new instance, or null when the component is absent or its factory gives nothing.
std::unique_ptr<eng::Node> crear(const std::string& nombre);
bool existe(const std::string& nombre);
// The whole registry, so tests can set their own and put the real one back.
std::map<std::string, FabricaComponente> todos();
void reemplazar(std::map<std::string, FabricaComponente> registro);

}  // namespace componentes

// Registers a factory while the program starts (one static object per component file).
struct RegistroComponente {
    RegistroComponente(const std::string& nombre, FabricaComponente fabrica) {
        componentes::registrar(nombre, std::move(fabrica));
    }
};

// Component names of the optional parts that are not screens.
inline constexpr const char* COMPONENTE_TACTIL = "tactil";
inline constexpr const char* COMPONENTE_PILOTO = "piloto";

// Screen name to component name; null for a name outside the table.
const char* componente_de_pantalla(std::string_view pantalla);

// What the root node asks of some components, by interface.

// Screens with inner states (the title menu's "menu", "ajustes"...).
class ConEstado {
public:
    virtual ~ConEstado() = default;
    virtual std::string _estado() const = 0;
};

// The touch controls: shown only for the level.
class ConMostrar {
public:
    virtual ~ConMostrar() = default;
    virtual void mostrar(bool visible) = 0;
};
