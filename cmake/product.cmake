# What the plug-in's maker sets at build time; the defaults build the demo.
#   cmake -DQT_SITE_HOST=www.example.com -DQT_HELP_URL=https://... ...
set(QT_SITE_HOST "www.varnholt.com" CACHE STRING "Host name shown as the web link")
set(QT_SITE_DOMAIN "varnholt.com" CACHE STRING "Domain named in the link's tip: Visit <domain>")
set(QT_HELP_URL "https://www.varnholt.com/install-help" CACHE STRING "Install-help page the link opens")
set(QT_PLUGIN_CAPTION "qTessel plug-in" CACHE STRING "Caption beside the plug-in's checkbox")
set(QT_PLUGIN_TIP "Select to install qTessel filter" CACHE STRING "Status-line tip of the checkbox")
set(QT_PLUGIN_SHORT_NAME "qTessel" CACHE STRING "Short name found in the plug-in's file names")
set(QT_PRODUCT_NAME "qTessel Setup" CACHE STRING "Title of the installer's message boxes")
configure_file(${CMAKE_CURRENT_LIST_DIR}/product.h.in ${CMAKE_BINARY_DIR}/generated/product.h @ONLY)
