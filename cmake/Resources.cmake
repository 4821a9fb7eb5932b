# pcm_embed_resource(<target> <name> <file> [DEPENDS <target>...]): builds the file's bytes into
# the target, where the class library finds them by name.
function(pcm_embed_resource target name input)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "DEPENDS")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/resource_${name}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DNAME=${name} -DINPUT=${input} -DOUTPUT=${output}
            -P "${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake"
    DEPENDS "${input}" "${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake" ${arg_DEPENDS}
    COMMENT "Embedding ${name}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()

# pcm_form_description(<output> <template>): writes the form description <output> from its
# template with the application icon, the maintainer and the home page filled in (see
# FillFormTemplate.cmake).
function(pcm_form_description output template)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DTEMPLATE=${template} -DICON=${PCM_ICON_FILE} -DOUTPUT=${output}
            "-DMAINTAINER_NAME=${PCM_MAINTAINER_NAME}" "-DMAINTAINER_MAIL=${PCM_MAINTAINER_MAIL}"
            "-DHOMEPAGE=${PROJECT_HOMEPAGE_URL}"
            -P "${PROJECT_SOURCE_DIR}/cmake/FillFormTemplate.cmake"
    DEPENDS "${template}" "${PCM_ICON_FILE}" pcm_icon
            "${PROJECT_SOURCE_DIR}/cmake/FillFormTemplate.cmake"
    COMMENT "Writing form description ${output}"
    VERBATIM)
endfunction()
