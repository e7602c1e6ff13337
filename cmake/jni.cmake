# jni.h for the engine's JNI lookup (headers only: nothing links libjvm). Give its
# folder as NOUGHTS_JNI_INCLUDE_DIR (a phone's NDK has it in its sysroot); else it is
# looked up in the target's own headers, then in an installed JDK: JAVA_HOME first,
# then Debian's OpenJDK 17, then any JDK under /usr/lib/jvm. The JDK's jni.h is the
# same for every processor, so a cross build takes it from the build machine's JDK.
set(NOUGHTS_JNI_INCLUDE_DIR "" CACHE PATH "The folder holding jni.h")
if(NOT NOUGHTS_JNI_INCLUDE_DIR)
  find_path(found_jni jni.h)
  if(NOT found_jni)
    file(GLOB jdk_candidates LIST_DIRECTORIES true /usr/lib/jvm/*)
    find_path(found_jni jni.h
      HINTS ENV JAVA_HOME
      PATHS /usr/lib/jvm/java-17-openjdk-amd64 ${jdk_candidates}
      PATH_SUFFIXES include
      NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  endif()
  if(NOT found_jni)
    message(FATAL_ERROR "jni.h not found: install openjdk-17-jdk-headless, set JAVA_HOME, "
                        "or give its folder as -DNOUGHTS_JNI_INCLUDE_DIR=DIR")
  endif()
  set(NOUGHTS_JNI_INCLUDE_DIR ${found_jni} CACHE PATH "The folder holding jni.h" FORCE)
  unset(found_jni CACHE)
endif()
if(NOT EXISTS ${NOUGHTS_JNI_INCLUDE_DIR}/jni.h)
  message(FATAL_ERROR "NOUGHTS_JNI_INCLUDE_DIR=${NOUGHTS_JNI_INCLUDE_DIR} holds no jni.h")
endif()
# The JDK's jni.h includes jni_md.h from its platform folder; an NDK's needs none.
set(NOUGHTS_JNI_INCLUDE_DIRS ${NOUGHTS_JNI_INCLUDE_DIR})
if(EXISTS ${NOUGHTS_JNI_INCLUDE_DIR}/linux/jni_md.h)
  list(APPEND NOUGHTS_JNI_INCLUDE_DIRS ${NOUGHTS_JNI_INCLUDE_DIR}/linux)
endif()
# The JDK those headers belong to (where the JVM host and its tests look for javac and libjvm).
get_filename_component(jdk_home ${NOUGHTS_JNI_INCLUDE_DIR} DIRECTORY)
set(NOUGHTS_JDK_HOME ${jdk_home} CACHE INTERNAL "The JDK whose headers the engine uses")
