"""Score notation, four-part harmonisation and synthesis for the playlist tracks."""
