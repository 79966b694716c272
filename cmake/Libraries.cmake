# The engine: knows nothing of the application.
morvela_folder_library(platform platform
  nlohmann_json::nlohmann_json CURL::libcurl ICU::uc ICU::i18n ICU::data
  PNG::PNG JPEG::JPEG libzip::zip tinygltf ZXing::ZXing OpenSSL::Crypto Threads::Threads)
target_include_directories(platform SYSTEM PUBLIC /usr/include/stb)
# The record reader's parser; only platform/json includes it.
target_link_libraries(platform PRIVATE simdjson::simdjson)
# The desktop window over SDL2 (platform/window/sdl): only the binary links it, so the
# headless tests need neither SDL nor a display. On X, the window's pixels go through memory
# shared with the server (Xext's MIT-SHM).
file(GLOB _window_srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/platform/window/sdl/*.cpp")
add_library(platform_window STATIC ${_window_srcs})
target_compile_options(platform_window PRIVATE ${MORVELA_WARNINGS})
target_link_libraries(platform_window PUBLIC platform PRIVATE SDL2::SDL2 X11::X11 X11::Xext)

# The layers, each linking only the ones below it:
#   platform                  the engine
#   morvela_backend           the backend connection, its records and the configuration
#   morvela_app               the application's subsystems (app catalog room products surfaces
#                             editor projects sales), which call one another through their
#                             public headers in both directions, as the application's work does
#   morvela_scenes            one builder per named scene
# tests/tools/LayerCheckTest.cpp checks that no file includes a header of a higher layer.
morvela_folder_library(morvela_backend backend platform)
set(MORVELA_APP_FOLDERS app catalog room products surfaces editor projects sales)
set(_app_srcs)
foreach(f IN LISTS MORVELA_APP_FOLDERS)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${f}/*.cpp")
  list(FILTER _srcs EXCLUDE REGEX "/${f}/main/")
  list(APPEND _app_srcs ${_srcs})
endforeach()
add_library(morvela_app STATIC ${_app_srcs})
target_include_directories(morvela_app PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(morvela_app PRIVATE ${MORVELA_WARNINGS})
target_link_libraries(morvela_app PUBLIC morvela_backend)
morvela_folder_library(morvela_scenes scenes morvela_app)
add_library(morvela_all INTERFACE)
target_link_libraries(morvela_all INTERFACE morvela_scenes)

# The backend customer that anonymous proposals are saved for, by its e-mail: an address
# of the operator's own mail domain that no real customer uses. Empty: no anonymous save.
set(MORVELA_ANONYMOUS_CUSTOMER_EMAIL "" CACHE STRING "E-mail of the shared anonymous customer")
target_compile_definitions(morvela_app PRIVATE
  MORVELA_ANONYMOUS_CUSTOMER_EMAIL="${MORVELA_ANONYMOUS_CUSTOMER_EMAIL}")
