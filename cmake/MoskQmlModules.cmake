# The Mosk QML modules are static libraries without plugins: each registers its types through
# the registration object Qt generates for it (a static QQmlModuleRegistration), which runs
# when that object is linked in. A static plugin would do the same, but Qt reads the metadata
# of every registered static plugin at each plugin lookup (the platform, its theme, each
# accessible class), and the QML engine probes the file system and the resources for a
# module's plugin file before it takes the static one.
#
# mosk_qml_module_types(TARGET): after qt_add_qml_module(TARGET ... NO_PLUGIN), makes the
# interface target TARGETTypes. Linking it makes the linker take the module's registration
# object from the static library, so the module's types are there when QML imports it.
function(mosk_qml_module_types target)
  get_target_property(uri ${target} QT_QML_MODULE_URI)
  if(NOT uri)
    message(FATAL_ERROR "mosk_qml_module_types: ${target} is not a QML module")
  endif()
  string(REPLACE "." "_" name "qml_register_types_${uri}")
  string(LENGTH "${name}" length)
  add_library(${target}Types INTERFACE)
  # The Itanium C++ name of `void qml_register_types_Mosk_X()`.
  target_link_options(${target}Types INTERFACE "LINKER:--undefined=_Z${length}${name}v")
  target_link_libraries(${target}Types INTERFACE ${target})
endfunction()
