// placeholder so the layer always has a source
