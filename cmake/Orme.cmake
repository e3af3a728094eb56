# Headers that nearly every file of a kind includes and that cost most of its
# compile time; a target parses them once, into its precompiled header.
# Only with clang: gcc's precompiled headers are large to load, save little,
# and lose the system-header exemption of its optimiser's warnings.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(ORME_PCH ON)
else()
  set(ORME_PCH OFF)
endif()
set(ORME_PCH_STD
  <algorithm> <array> <cstdint> <cstring> <functional> <memory> <stdexcept>
  <string> <string_view> <vector>)
set(ORME_PCH_QT_CORE ${ORME_PCH_STD} <QCoreApplication> <QObject> <QString> <QTimer>)
set(ORME_PCH_QT_WIDGETS ${ORME_PCH_QT_CORE}
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QLabel> <QLineEdit>
  <QPainter> <QPlainTextEdit> <QPushButton> <QTextEdit> <QToolButton> <QWidget>)

# orme_add_library(<target> [QT] [PCH <headers>...] [DEPS <libs>...])
# A static library of every .cpp in the calling folder. The include root is the
# project root, so sources say #include "dsp/THilbert.h". A folder with no
# sources yet becomes an interface library, so dependents link unchanged.
# PCH names the headers to precompile (the standard ones by default).
function(orme_add_library target)
  cmake_parse_arguments(A "QT" "" "DEPS;PCH" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${A_DEPS})
    if(A_QT)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()
    if(NOT A_PCH)
      set(A_PCH ${ORME_PCH_STD})
    endif()
    if(ORME_PCH)
      target_precompile_headers(${target} PRIVATE ${A_PCH})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${A_DEPS})
  endif()
endfunction()
