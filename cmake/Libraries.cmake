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

# The backend customer that anonymous proposals are saved for, by its e-mail: an address
# of the operator's own mail domain that no real customer uses. Empty: no anonymous save.
set(MORVELA_ANONYMOUS_CUSTOMER_EMAIL "" CACHE STRING "E-mail of the shared anonymous customer")
target_compile_definitions(morvela_sales PRIVATE
  MORVELA_ANONYMOUS_CUSTOMER_EMAIL="${MORVELA_ANONYMOUS_CUSTOMER_EMAIL}")
