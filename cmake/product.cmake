# What the plug-in's maker sets at build time; the defaults build the demo.
#   cmake -DQT_SITE_HOST=www.example.com -DQT_HELP_URL=https://... ...
# scripts/make-installer.sh reads the names and defaults from this file.
set(QT_SITE_HOST "www.varnholt.com" CACHE STRING "Host name shown as the web link")
set(QT_SITE_DOMAIN "varnholt.com" CACHE STRING "Domain named in the link's tip: Visit <domain>")
set(QT_HELP_URL "https://www.varnholt.com/install-help" CACHE STRING "Install-help page the link opens")
set(QT_PLUGIN_CAPTION "qTessel plug-in" CACHE STRING "Caption beside the plug-in's checkbox")
set(QT_PLUGIN_TIP "Select to install qTessel filter" CACHE STRING "Status-line tip of the checkbox")
set(QT_PLUGIN_SHORT_NAME "qTessel" CACHE STRING "Short name found in the plug-in's file names")
set(QT_PRODUCT_NAME "qTessel Setup" CACHE STRING "Title of the installer's message boxes")
set(QT_VERSION "1.0.0.0" CACHE STRING "Version of the installer: four numbers a.b.c.d, each up to 65535")

if(NOT QT_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "QT_VERSION \"${QT_VERSION}\" is not four numbers a.b.c.d")
endif()
set(QT_VERSION_NUMBERS "")
foreach(i 1 2 3 4)
  if(CMAKE_MATCH_${i} GREATER 65535)
    message(FATAL_ERROR "QT_VERSION \"${QT_VERSION}\": ${CMAKE_MATCH_${i}} is more than 65535")
  endif()
  math(EXPR _n "${CMAKE_MATCH_${i}}")  # no leading zeros
  list(APPEND QT_VERSION_NUMBERS ${_n})
endforeach()
string(REPLACE ";" ", " QT_VERSION_NUMBERS "${QT_VERSION_NUMBERS}")

# The texts as C string literals (product.h) and as resource-script strings
# (version.h), so quotes and backslashes in a maker's setting survive.
foreach(name QT_SITE_HOST QT_SITE_DOMAIN QT_HELP_URL QT_PLUGIN_CAPTION QT_PLUGIN_TIP QT_PLUGIN_SHORT_NAME
             QT_PRODUCT_NAME)
  string(REPLACE "\\" "\\\\" _c "${${name}}")
  string(REPLACE "\"" "\\\"" ${name}_C "${_c}")
  string(REPLACE "\"" "\"\"" ${name}_RC "${_c}")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/product.h.in ${CMAKE_BINARY_DIR}/generated/product.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${CMAKE_BINARY_DIR}/generated/version.h @ONLY)
