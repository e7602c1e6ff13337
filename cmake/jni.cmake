# jni.h for the engine's JNI lookup and the activity bridge (headers only: nothing
# links libjvm), taken from the first of:
#   1. the folder given as NOUGHTS_JNI_INCLUDE_DIR;
#   2. the target's own headers (a phone's NDK has jni.h in its sysroot);
#   3. in a build with the embedded Java VM (NOUGHTS_JVM), the JDK whose VM it loads;
#   4. engine/jni_subset/: the part of JNI the lookup and the bridge use, so that the
#      game builds without any Java kit.
# The JDK is looked up here, for the JVM host: JAVA_HOME first, then Debian's OpenJDK
# 17, then any JDK under /usr/lib/jvm. Its jni.h is the same for every processor, so a
# cross build could take it from the build machine's JDK.
set(NOUGHTS_JNI_INCLUDE_DIR "" CACHE PATH "The folder holding jni.h (empty: chosen by the build)")
find_path(NOUGHTS_TARGET_JNI_DIR jni.h)
file(GLOB jdk_candidates LIST_DIRECTORIES true /usr/lib/jvm/*)
find_path(NOUGHTS_JDK_JNI_DIR jni.h
  HINTS ENV JAVA_HOME
  PATHS /usr/lib/jvm/java-17-openjdk-amd64 ${jdk_candidates}
  PATH_SUFFIXES include
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
# The JDK those headers belong to (where the JVM host and its tests look for javac and
# libjvm); empty without one.
set(jdk_home "")
if(NOUGHTS_JDK_JNI_DIR)
  get_filename_component(jdk_home ${NOUGHTS_JDK_JNI_DIR} DIRECTORY)
endif()
set(NOUGHTS_JDK_HOME "${jdk_home}" CACHE INTERNAL "The JDK the JVM host uses")

# Sets OUT to the folders that give jni.h, once NOUGHTS_JVM is settled.
function(noughts_jni_include_dirs out)
  if(NOUGHTS_JNI_INCLUDE_DIR)
    set(dir ${NOUGHTS_JNI_INCLUDE_DIR})
  elseif(NOUGHTS_TARGET_JNI_DIR)
    set(dir ${NOUGHTS_TARGET_JNI_DIR})
  elseif(NOUGHTS_JVM)
    set(dir ${NOUGHTS_JDK_JNI_DIR})
  else()
    set(dir ${PROJECT_SOURCE_DIR}/engine/jni_subset)
  endif()
  if(NOT EXISTS ${dir}/jni.h)
    message(FATAL_ERROR "${dir} holds no jni.h")
  endif()
  message(STATUS "noughts: jni.h from ${dir}")
  # The JDK's jni.h includes jni_md.h from its platform folder; an NDK's needs none.
  set(dirs ${dir})
  if(EXISTS ${dir}/linux/jni_md.h)
    list(APPEND dirs ${dir}/linux)
  endif()
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()
