# Sound synthesis for make_assets.sh (sourced). Filled in below.
make_sounds() { :; }
