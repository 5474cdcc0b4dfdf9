include(CMakePackageConfigHelpers)

# The installed library finds the platform library beside it.
set_target_properties(UlvoLumoraShaderInterface UlvoPlatform PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS UlvoLumoraShaderInterface UlvoPlatform
  EXPORT UlvoLumoraShaderInterfaceTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/ platform/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT UlvoLumoraShaderInterfaceTargets
  NAMESPACE Ulvo::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/UlvoLumoraShaderInterface)

configure_package_config_file(cmake/UlvoLumoraShaderInterfaceConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/UlvoLumoraShaderInterfaceConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/UlvoLumoraShaderInterface)
write_basic_package_version_file(
  ${CMAKE_CURRENT_BINARY_DIR}/UlvoLumoraShaderInterfaceConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/UlvoLumoraShaderInterfaceConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/UlvoLumoraShaderInterfaceConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/UlvoLumoraShaderInterface)
