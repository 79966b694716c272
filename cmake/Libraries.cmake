# The engine: knows nothing of the application.
morvela_folder_library(platform platform
  nlohmann_json::nlohmann_json CURL::libcurl ICU::uc ICU::i18n ICU::data
  PNG::PNG JPEG::JPEG libzip::zip tinygltf ZXing::ZXing OpenSSL::Crypto Threads::Threads)
target_include_directories(platform SYSTEM PUBLIC /usr/include/stb)
# The record reader's parser; only platform/json includes it.
target_link_libraries(platform PRIVATE simdjson::simdjson)

# Application folders. Subsystems meet through public headers and may call each other,
# so they link as one group.
set(MORVELA_APP_FOLDERS backend app catalog room products surfaces editor projects sales scenes)
set(_libs)
foreach(f IN LISTS MORVELA_APP_FOLDERS)
  morvela_folder_library(morvela_${f} ${f} platform)
  list(APPEND _libs morvela_${f})
endforeach()
add_library(morvela_all INTERFACE)
target_link_libraries(morvela_all INTERFACE "$<LINK_GROUP:RESCAN,${_libs}>" platform)
