# Sourced by the tests that play with something other than a file at a resource's name.
# bad_resource_folder FOLDER RESOURCES FILE [MAKE...]: FOLDER is made to hold a link to
# each resource, FILE's replaced by what MAKE makes at its path (nothing without MAKE).
bad_resource_folder() {
  local folder=$1 resources=$2 file=$3
  shift 3
  mkdir "$folder"
  for f in "$resources"/*; do ln -s "$f" "$folder/"; done
  rm "$folder/$file"
  [ $# -eq 0 ] || "$@" "$folder/$file"
}
