"""Pieces of tools/make-assets: the meme table, sound and picture makers, and the JSON writers."""
