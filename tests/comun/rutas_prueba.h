#pragma once
// The source tree's tests/ folder and the build folder, for fixtures, goldens and test output.
// Included into every test file by the build; the paths live in one generated file.
const char* eva_carpeta_pruebas();
const char* eva_carpeta_build();
#define EVA_TEST_DIR (eva_carpeta_pruebas())
#define EVA_BINARY_DIR (eva_carpeta_build())
